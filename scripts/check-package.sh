#!/usr/bin/env bash
# Unpacks a package made by scripts/package.sh and checks it against the build it came from: the
# name carries the DLL's own version, every file is there and no other, the binaries are the
# build's bytes, SHA256SUMS holds for every file, the texts name the version, INSTALL.txt keeps
# every word of docs/install.md, the notice names the commit and the license, and no file names a
# folder of the machine that built it.
#
#   bash scripts/check-package.sh ZIP BUILD
set -euo pipefail

if (($# != 2)); then
    echo "usage: $0 ZIP BUILD" >&2
    exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
zip=$1 build=$2
version=$(python3 "$root/scripts/dll-version.py" "$build/autosig.dll")
name=autosig-$version-win32

failures=0
pass() { echo "ok    $1"; }
fail() { echo "FAIL  $1: $2"; failures=$((failures + 1)); }

what="the file is named for the DLL's version ($name.zip)"
[[ $(basename "$zip") == "$name.zip" ]] && pass "$what" || fail "$what" "$(basename "$zip")"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked"
top=$unpacked/$name

expected=$( (printf '%s\n' autosig.dll autosig-check.exe INSTALL.txt LICENSE.txt CHANGELOG.txt NOTICE.txt SHA256SUMS preview/autosig-host.exe \
        preview/MAPI32.DLL preview/autosig.dll preview/README.txt
    cd "$root/examples" && find store -type f | sed 's|^|preview/examples/|') | LC_ALL=C sort)
actual=$(cd "$unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | sed "s|^$name/||")
what="one folder $name/ with exactly the expected files"
[[ $actual == "$expected" ]] && pass "$what" || fail "$what" "$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | paste -sd' ')"

for pair in autosig.dll:autosig.dll autosig-check.exe:autosig-check.exe preview/autosig.dll:autosig.dll preview/autosig-host.exe:autosig-host.exe \
    preview/MAPI32.DLL:MAPI32.DLL; do
    what="${pair%%:*} is the build's ${pair#*:}"
    cmp -s "$top/${pair%%:*}" "$build/${pair#*:}" && pass "$what" || fail "$what" "differs or missing"
done
what="the sample store is the repository's"
diff -r "$top/preview/examples/store" "$root/examples/store" >/dev/null && pass "$what" || fail "$what" "differs"

what="SHA256SUMS covers every other file and holds"
listed=$(awk '{sub(/^[0-9a-f]+  /, ""); print}' "$top/SHA256SUMS" | LC_ALL=C sort)
if [[ $listed != "$(grep -vx SHA256SUMS <<<"$expected")" ]]; then
    fail "$what" "it lists other files"
elif ! out=$(cd "$top" && sha256sum --check --strict SHA256SUMS 2>&1); then
    fail "$what" "$(grep -v ': OK$' <<<"$out" | paste -sd' ')"
else
    pass "$what"
fi

for text in INSTALL.txt NOTICE.txt preview/README.txt; do
    what="$text names version $version, has CRLF line ends, and nothing is left to fill in"
    if ! grep -q "autosig $version" "$top/$text"; then
        fail "$what" "no 'autosig $version'"
    elif grep -q '@[A-Z]*@' "$top/$text"; then
        fail "$what" "$(grep -o '@[A-Z]*@' "$top/$text" | sort -u | paste -sd' ')"
    elif grep -qv $'\r$' "$top/$text"; then
        fail "$what" "a line without CR"
    else
        pass "$what"
    fi
done
what="INSTALL.txt says how to install, remove and troubleshoot"
missing=()
for heading in Installing "Removing it" Troubleshooting "The action is not offered" "the rule adds nothing" \
    "The DLL does not load" "Checking the download"; do
    grep -q "$heading" "$top/INSTALL.txt" || missing+=("$heading")
done
((${#missing[@]} == 0)) && pass "$what" || fail "$what" "no ${missing[*]}"

what="INSTALL.txt keeps every word of docs/install.md"
# Words as a reader sees them: the Markdown marks and a picture's file name are not words.
lost=$(python3 - "$root/docs/install.md" "$top/INSTALL.txt" <<'PY'
import collections, re, sys
def words(text):
    text = re.sub(r"!\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"^\|?[-| ]+\|?$", "", text, flags=re.M)  # a table's rule line
    return collections.Counter(re.sub(r"[#|\[\]()]", " ", re.sub(r"[`*]", "", text)).split())
guide, text = (words(open(p, encoding="utf-8").read().replace("\r", "")) for p in sys.argv[1:])
print(" ".join(f"'{w}' ({n} of {guide[w]})" for w, n in sorted((guide - text).items())))
PY
)
[[ -z $lost ]] && pass "$what" || fail "$what" "expected every word, these are missing: $lost"

what="LICENSE.txt is the repository's LICENSE"
cmp -s <(tr -d '\r' <"$top/LICENSE.txt") "$root/LICENSE" && pass "$what" || fail "$what" "differs or missing"

what="NOTICE.txt names the project, the commit and the license"
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)
missing=()
for needle in "Project: autosig" "Commit:  $commit" "License: MIT"; do
    grep -qF "$needle" "$top/NOTICE.txt" || missing+=("'$needle'")
done
((${#missing[@]} == 0)) && pass "$what" || fail "$what" "expected ${missing[*]}"

build_dir=$(cd "$build" && pwd)
what="no file names a folder of the building machine ($root, $build_dir)"
named=$(cd "$top" && grep -rlaF -e "$root" -e "$build_dir" . || true)
[[ -z $named ]] && pass "$what" || fail "$what" "$(paste -sd' ' <<<"$named")"

if ((failures > 0)); then
    echo "check-package: $zip: $failures check(s) failed" >&2
    exit 1
fi
echo "check-package: $zip matches the build in $build"
