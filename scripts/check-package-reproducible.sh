#!/usr/bin/env bash
# Makes the Windows package twice, from the given mingw build and from a clean build of another
# copy of the sources (with their git history) in another folder, and compares the two zips byte
# for byte: the same commit must give the same download from any clone at any time. On a
# difference, names the entries that differ.
#
#   bash scripts/check-package-reproducible.sh BUILD [WORK_DIR]
set -euo pipefail

if (($# < 1 || $# > 2)); then
    echo "usage: $0 BUILD [WORK_DIR]" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
work=${2:-$(mktemp -d)}
# A path of another length and depth than the first clone's, so that any path in a file shows.
copy=$work/another-clone-in/a-deeper-folder/autosig
rm -rf "$work/another-clone-in" "$work/first"
mkdir -p "$copy" "$work/first"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.cache -cf - . | tar -C "$copy" -xf -

first=$(bash "$root/scripts/package.sh" --from "$build" --out "$work/first")
second=$(CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} bash "$copy/scripts/package.sh" 2>/dev/null)

if cmp -s "$first" "$second"; then
    echo "check-package-reproducible: $first and the clean build's $second are the same bytes ($(sha256sum <"$first" | cut -c1-64))"
    rm -rf "$work/another-clone-in" "$work/first"
    exit 0
fi
echo "check-package-reproducible: $first differs from $second (the clean build in $copy):" >&2
python3 - "$first" "$second" <<'PY' >&2
import sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:])
def entries(z):
    return [(i.filename, i.date_time, i.CRC, i.external_attr, i.compress_size) for i in z.infolist()]
ea, eb = entries(a), entries(b)
if [e[0] for e in ea] != [e[0] for e in eb]:
    print("  expected the entries", [e[0] for e in ea])
    print("  got                 ", [e[0] for e in eb])
for x, y in zip(ea, eb):
    if x != y:
        print(f"  {x[0]}: expected (time, crc, attributes, size) {x[1:]}, got {y[1:]}")
PY
exit 1
