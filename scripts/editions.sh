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
# It runs from the first folder that lets programs run (the build folder,
# else the temporary one): a folder mounted noexec would refuse any program
# and must not read as "no 32-bit support".
festling_runs_32bit() {
    local dir probe status
    for dir in "$festling_root/build" "${TMPDIR:-/tmp}"; do
        festling_folder_runs_programs "$dir" || continue
        probe=$(mktemp "$dir/festling-i386-XXXXXX") || continue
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
        return
    done
    echo "editions: no folder here lets a program run (build/ and ${TMPDIR:-/tmp} are noexec?), so 32-bit support cannot be told" >&2
    return 1
}

# True when dir (made if missing) lets a program of this machine run: a
# script that exits with 42.
festling_folder_runs_programs() {
    local dir=$1 script status
    mkdir -p "$dir" 2>/dev/null || return 1
    script=$(mktemp "$dir/festling-exec-XXXXXX" 2>/dev/null) || return 1
    printf '#!/bin/sh\nexit 42\n' >"$script"
    chmod +x "$script"
    status=0
    "$script" 2>/dev/null || status=$?
    rm -f "$script"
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

# The edition scripts/build makes when FESTLING_EDITIONS does not say: the
# one this machine runs (32-bit where it can, as the tests and scripts/play
# choose). FESTLING_EDITIONS=32 or 64 builds that one even where it cannot
# run; both builds both. One edition per line.
festling_build_editions() {
    case "${FESTLING_EDITIONS:-}" in
        "")
            if festling_runs_32bit; then printf '32\n'; else printf '64\n'; fi ;;
        32 | 64) printf '%s\n' "$FESTLING_EDITIONS" ;;
        both) printf '32\n64\n' ;;
        *)
            echo "FESTLING_EDITIONS must be 32, 64 or both, not '$FESTLING_EDITIONS'" >&2
            return 1 ;;
    esac
}

# The facts of each edition, their one home (CMakeLists.txt asks for them
# through festling_edition_facts): its default build folder, toolchain, Wine
# loader, WINEARCH and default prefix.
festling_edition_defaults() {
    case "$1" in
        32)
            default_build=$festling_root/build/win
            edition_toolchain=$festling_root/cmake/mingw-i686.cmake
            edition_wine=/usr/lib/wine/wine
            edition_winearch=win32
            default_prefix=$festling_root/build/wineprefix ;;
        64)
            default_build=$festling_root/build/win64
            edition_toolchain=$festling_root/cmake/mingw-x86_64.cmake
            edition_wine=/usr/lib/wine/wine64
            edition_winearch=win64
            default_prefix=$festling_root/build/wineprefix64 ;;
        *)
            echo "unknown edition '$1'" >&2
            return 1 ;;
    esac
}

# Sets the variables of one edition: build folder, toolchain, Wine loader,
# WINEARCH and prefix, and the other edition's build folder.
# FESTLING_BUILD_DIR and FESTLING_WINEPREFIX, when set, name the folders of
# the edition in hand.
festling_edition() {
    edition=$1
    local other=32
    [ "$edition" = 32 ] && other=64
    festling_edition_defaults "$other" || return 1
    edition_other_build=$default_build
    festling_edition_defaults "$edition" || return 1
    edition_build=${FESTLING_BUILD_DIR:-$default_build}
    edition_prefix=${FESTLING_WINEPREFIX:-$default_prefix}
}

# Prints one edition's facts as a CMake list: Wine loader; WINEARCH; prefix;
# the other edition's build folder.
festling_edition_facts() {
    festling_edition "$1" || return 1
    printf '%s;%s;%s;%s' "$edition_wine" "$edition_winearch" "$edition_prefix" "$edition_other_build"
}

# Runs a command with the edition's Wine settings in the environment.
festling_with_wine() {
    WINEPREFIX=$edition_prefix WINEARCH=$edition_winearch WINELOADER=$edition_wine WINEDEBUG=-all "$@"
}
