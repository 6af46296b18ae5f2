#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build and test autosig. Run as root, it installs what is
# missing; run as anyone else, it names the command that would and stops with an error. Says
# nothing when everything is already there.
#
#   bash scripts/setup.sh          the build and test tools
#   bash scripts/setup.sh --wine   the same, and the stack that runs the real DLL under Wine
set -euo pipefail

# Compilers, the cross toolchain, GoogleTest and benchmarks, CLI11 (the host's command line), the
# sanitizer and fuzzer runtime. Every build compiles the module's resources with the cross
# toolchain's windres (in binutils-mingw-w64-i686), the native ones too: their stand-in reads its
# dialogs from them. glibc's debugging symbols name its string functions in the benchmarks'
# callgrind counts. strace shows the host's write-back flushing its temporary file before the rename.
# clang-format checks the layout of the sources.
BUILD_PACKAGES=(cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev libcli11-dev mingw-w64
    binutils-mingw-w64-i686 clang libclang-rt-14-dev valgrind libc6-dbg python3 strace clang-format)
# The optional second group: Wine for the 32-bit DLL, a virtual display (xvfb-run needs xauth) and
# screen captures.
WINE_PACKAGES=(wine wine32 fonts-wine xvfb xauth imagemagick x11-utils)
WINE_ARCHITECTURE=i386

APT_UPDATED=0

# Prints each named package that dpkg does not report as installed.
missing_packages() {
    local package status
    for package in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [[ $status == installed ]] || echo "$package"
    done
}

is_root() { [[ $(id -u) -eq 0 ]]; }

# Installs the given packages as root, or names the command and fails.
apt_install() {
    (($# > 0)) || return 0
    if ! is_root; then
        echo "setup: missing packages: $*" >&2
        echo "setup: install them as root with:" >&2
        echo "    apt-get update && apt-get install -y $*" >&2
        exit 1
    fi
    if ((APT_UPDATED == 0)); then
        apt-get update -q
        APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@"
}

install_build_stack() {
    local missing
    mapfile -t missing < <(missing_packages "${BUILD_PACKAGES[@]}")
    apt_install "${missing[@]}"
}

# The Wine stack needs the 32-bit architecture enabled before its packages can be found.
install_wine_stack() {
    local missing
    if ! dpkg --print-foreign-architectures | grep -qx "$WINE_ARCHITECTURE" \
        && [[ $(dpkg --print-architecture) != "$WINE_ARCHITECTURE" ]]; then
        if ! is_root; then
            echo "setup: the $WINE_ARCHITECTURE architecture is not enabled; as root run:" >&2
            echo "    dpkg --add-architecture $WINE_ARCHITECTURE && apt-get update" \
                "&& apt-get install -y ${WINE_PACKAGES[*]}" >&2
            exit 1
        fi
        dpkg --add-architecture "$WINE_ARCHITECTURE"
        APT_UPDATED=0  # the new architecture's lists are not there yet
    fi
    mapfile -t missing < <(missing_packages "${WINE_PACKAGES[@]}")
    apt_install "${missing[@]}"
}

main() {
    local with_wine=0 arg
    for arg in "$@"; do
        case $arg in
            --wine) with_wine=1 ;;
            *) echo "usage: $0 [--wine]" >&2; exit 2 ;;
        esac
    done
    if ! command -v dpkg-query >/dev/null; then
        echo "setup: this script expects a Debian 12 machine (dpkg-query not found)" >&2
        exit 1
    fi
    install_build_stack
    if ((with_wine)); then install_wine_stack; fi
}

# Sourcing the script gives its functions without running it.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then main "$@"; fi
