#!/usr/bin/env bash
# Makes the Windows package, dist/autosig-<version>-win32.zip, from a clean mingw build: the DLL,
# the install guide, a notice, SHA256SUMS, and the preview (autosig-host.exe with the stand-in
# MAPI32.DLL and the sample store) in a folder of its own. The version is the DLL's own file
# version, read from its version block.
#
#   bash scripts/package.sh                          a clean build in build/package, then the zip
#   bash scripts/package.sh --from BUILD [--out DIR] the zip from an existing mingw build
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
from= out=$root/dist
while (($# > 0)); do
    case $1 in
        --from) from=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "usage: $0 [--from BUILD] [--out DIR]" >&2; exit 2 ;;
    esac
done
command -v python3 >/dev/null || { echo "package: python3 is needed" >&2; exit 2; }

if [[ -z $from ]]; then
    from=$root/build/package
    echo "== a clean mingw build in $from" >&2
    rm -rf "$from"
    cmake -S "$root" -B "$from" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
    cmake --build "$from" --target autosig autosig-host standin_mapi32 >/dev/null
fi
for file in autosig.dll autosig-host.exe MAPI32.DLL; do
    [[ -f $from/$file ]] || { echo "package: $from/$file: not built" >&2; exit 1; }
done
bash "$root/scripts/check-dll.sh" "$from/autosig.dll" >/dev/null

version=$(python3 "$root/scripts/dll-version.py" "$from/autosig.dll")
name=autosig-$version-win32
sources=$(git -C "$root" remote get-url origin 2>/dev/null || echo "the autosig source repository")
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || true)
[[ -n $commit ]] && sources="$sources, commit $commit"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/preview/examples"
# Text for Windows users: CRLF line ends.
text() { sed -e "s|@VERSION@|$version|g" -e "s|@SOURCES@|$sources|g" -e 's/$/\r/' "$1" >"$2"; }
cp "$from/autosig.dll" "$top/"
text "$root/packaging/INSTALL.txt" "$top/INSTALL.txt"
text "$root/packaging/NOTICE.txt" "$top/NOTICE.txt"
cp "$from/autosig-host.exe" "$from/MAPI32.DLL" "$from/autosig.dll" "$top/preview/"
text "$root/packaging/preview-README.txt" "$top/preview/README.txt"
cp -r "$root/examples/store" "$top/preview/examples/"
(cd "$top" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)

mkdir -p "$out"
zip=$out/$name.zip
rm -f "$zip"
python3 - "$stage" "$name" "$zip" <<'PY'
import os, sys, zipfile
stage, name, target = sys.argv[1:]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for folder, dirs, files in os.walk(os.path.join(stage, name)):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(folder, f)
            z.write(path, os.path.relpath(path, stage))
PY
echo "$zip"
