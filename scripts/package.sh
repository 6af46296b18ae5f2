#!/usr/bin/env bash
# Makes the Windows package, dist/autosig-<version>-win32.zip, from a clean mingw build: the DLL
# and autosig-check.exe (the lint of the user's own store) at the top, the install guide (docs/install.md as plain text), the license, the changelog, a notice,
# SHA256SUMS, and the preview (autosig-host.exe with the stand-in MAPI32.DLL and the sample store)
# in a folder of its own. The version is the DLL's own file version, read from its version block.
# The same sources give the same zip bytes: the entries come in a fixed order with fixed times (the
# commit's, in UTC) and attributes.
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
    cmake --build "$from" --target autosig autosig-host autosig-check standin_mapi32 >/dev/null
fi
for file in autosig.dll autosig-check.exe autosig-host.exe MAPI32.DLL; do
    [[ -f $from/$file ]] || { echo "package: $from/$file: not built" >&2; exit 1; }
done
bash "$root/scripts/check-dll.sh" "$from/autosig.dll" >/dev/null
bash "$root/scripts/check-exe.sh" "$from/autosig-check.exe" >/dev/null

version=$(python3 "$root/scripts/dll-version.py" "$from/autosig.dll")
name=autosig-$version-win32
# The commit names the sources (as autosig-host --version does) and dates every entry; outside a
# git checkout there is neither.
commit=$(bash "$root/scripts/source-commit.sh" "$root")
stamp=$(git -C "$root" log -1 --format=%ct HEAD 2>/dev/null) || stamp=315532800  # 1980-01-01, the zip's first day

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$name
mkdir -p "$top/preview/examples"
# Text for Windows users: CRLF line ends, and a text beyond ASCII is UTF-8 with a byte order mark,
# which is how the Notepad of the oldest systems knows it from the ANSI code page.
text() {
    sed -e "s|@VERSION@|$version|g" -e "s|@COMMIT@|$commit|g" -e 's/$/\r/' >"$1"
    if LC_ALL=C grep -qP '[\x80-\xFF]' "$1"; then
        { printf '\xEF\xBB\xBF'; cat "$1"; } >"$1.bom" && mv "$1.bom" "$1"
    fi
}
# autosig-check.exe at the top, not in preview\: beside the stand-in's MAPI32.DLL the loader would
# take that one for the system's.
cp "$from/autosig.dll" "$from/autosig-check.exe" "$top/"
python3 "$root/scripts/guide-text.py" --title-prefix "autosig $version - " "$root/docs/install.md" | text "$top/INSTALL.txt"
python3 "$root/scripts/guide-text.py" "$root/CHANGELOG.md" | text "$top/CHANGELOG.txt"
text "$top/LICENSE.txt" <"$root/LICENSE"
text "$top/NOTICE.txt" <"$root/packaging/NOTICE.txt"
cp "$from/autosig-host.exe" "$from/MAPI32.DLL" "$from/autosig.dll" "$top/preview/"
text "$top/preview/README.txt" <"$root/packaging/preview-README.txt"
cp -r "$root/examples/store" "$top/preview/examples/"
(cd "$top" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)

mkdir -p "$out"
zip=$out/$name.zip
rm -f "$zip"
python3 - "$stage" "$name" "$zip" "$stamp" <<'PY'
import os, sys, time, zipfile
stage, name, target, stamp = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
when = time.gmtime(max(stamp, 315532800))[:6]  # a zip cannot date an entry before 1980
paths = sorted(os.path.relpath(os.path.join(folder, f), stage)
               for folder, _, files in os.walk(os.path.join(stage, name)) for f in files)
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for path in paths:
        entry = zipfile.ZipInfo(path.replace(os.sep, "/"), when)
        entry.create_system = 3  # Unix attributes: a plain readable file, whoever's umask built it
        entry.external_attr = 0o100644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(stage, path), "rb") as f:
            z.writestr(entry, f.read(), compresslevel=9)
PY
echo "$zip"
