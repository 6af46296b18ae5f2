#!/usr/bin/env bash
# Builds autosig.dll a second time, from another copy of the sources in another folder, and
# compares it byte for byte with the given one: the same sources must give the same file from any
# clone path. Only the DLL target is built.
#
#   bash scripts/check-reproducible.sh build/mingw/autosig.dll [WORK_DIR]
set -euo pipefail

if (($# < 1 || $# > 2)); then
    echo "usage: $0 DLL [WORK_DIR]" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dll=$1
work=${2:-$(mktemp -d)}
# A path of another length and depth than the first clone's, so that any path in the image shows.
copy=$work/another-clone-in/a-deeper-folder/autosig
rm -rf "$work/another-clone-in"
mkdir -p "$copy"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git --exclude=./.cache -cf - . | tar -C "$copy" -xf -

cmake -S "$copy" -B "$copy/out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$copy/out" --target autosig >/dev/null

if cmp "$dll" "$copy/out/autosig.dll"; then
    echo "check-reproducible: $dll and the build in $copy/out are the same bytes ($(sha256sum <"$dll" | cut -c1-64))"
    rm -rf "$work/another-clone-in"
else
    echo "check-reproducible: $dll differs from $copy/out/autosig.dll" >&2
    exit 1
fi
