# Sourced by the other scripts: which editions of Festling this machine can
# run, and where each one's build, Wine loader and Wine prefix live.
#   32: PE32 for i686, the program people send; needs a host that runs 32-bit code.
#   64: PE32+ for x86_64; runs wherever 64-bit Wine does.
# FESTLING_EDITIONS=32|64|both forces the choice of the tests.

festling_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# True when this host runs i386 code. Asked of the host itself, not read off
# the architecture's name: an x86_64 kernel may have IA-32 emulation turned
# off, and then every 32-bit program (32-bit Wine too) fails to start. The
# probe is the smallest static i386 Linux program: it only exits with 42.
festling_runs_32bit() {
    local probe status
    probe=$(mktemp "${TMPDIR:-/tmp}/festling-i386-XXXXXX")
    printf '%b' '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
        '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
        '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' \
        '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00' \
        '\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
    chmod +x "$probe"
    status=0
    "$probe" 2>/dev/null || status=$?
    rm -f "$probe"
    [ "$status" -eq 42 ]
}

# The editions to test, one per line; fails with a one-line reason when a
# forced edition cannot run here.
festling_test_editions() {
    local runs32=no
    festling_runs_32bit && runs32=yes
    case "${FESTLING_EDITIONS:-}" in
        "")
            if [ $runs32 = yes ]; then printf '32\n64\n'; else printf '64\n'; fi ;;
        64) printf '64\n' ;;
        32 | both)
            if [ $runs32 = no ]; then
                echo "FESTLING_EDITIONS=$FESTLING_EDITIONS: this machine runs no 32-bit code (IA-32 emulation is off or missing), so the 32-bit edition cannot run here" >&2
                return 1
            fi
            if [ "$FESTLING_EDITIONS" = 32 ]; then printf '32\n'; else printf '32\n64\n'; fi ;;
        *)
            echo "FESTLING_EDITIONS must be 32, 64 or both, not '$FESTLING_EDITIONS'" >&2
            return 1 ;;
    esac
}

# Sets the variables of one edition: build folder, toolchain, Wine loader,
# WINEARCH and prefix. FESTLING_BUILD_DIR and FESTLING_WINEPREFIX, when set,
# name the folders of the edition in hand.
festling_edition() {
    edition=$1
    case "$edition" in
        32)
            edition_build=${FESTLING_BUILD_DIR:-$festling_root/build/win}
            edition_toolchain=$festling_root/cmake/mingw-i686.cmake
            edition_wine=/usr/lib/wine/wine
            edition_winearch=win32
            edition_prefix=${FESTLING_WINEPREFIX:-$festling_root/build/wineprefix} ;;
        64)
            edition_build=${FESTLING_BUILD_DIR:-$festling_root/build/win64}
            edition_toolchain=$festling_root/cmake/mingw-x86_64.cmake
            edition_wine=/usr/lib/wine/wine64
            edition_winearch=win64
            edition_prefix=${FESTLING_WINEPREFIX:-$festling_root/build/wineprefix64} ;;
        *)
            echo "unknown edition '$edition'" >&2
            return 1 ;;
    esac
}

# Runs a command with the edition's Wine settings in the environment.
festling_with_wine() {
    WINEPREFIX=$edition_prefix WINEARCH=$edition_winearch WINELOADER=$edition_wine WINEDEBUG=-all "$@"
}
