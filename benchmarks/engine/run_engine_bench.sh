#!/usr/bin/env bash
# Runs the engine benchmark on both presentations of the sprite windows:
# layered on the 24-bit test display, and backdrop on an 8-bit display of its
# own (the only presentation that works on a palette display).
#   run_engine_bench.sh WINE_RUN ENGINE_BENCH_EXE
set -euo pipefail
wine_run=$1
bench=$2

"$wine_run" "$bench" layered

number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x8 -nolisten tcp >/dev/null 2>&1 3>"$number_file" &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 600); do
    number=$(tr -dc 0-9 <"$number_file")
    [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "run_engine_bench: the 8-bit Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
FESTLING_DISPLAY=":$number" "$wine_run" "$bench" backdrop
