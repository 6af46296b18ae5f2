#!/usr/bin/env bash
# Unpacks a package made by scripts/package.sh and checks it against the build it came from: the
# name carries the DLL's own version, every file is there and no other, the binaries are the
# build's bytes, SHA256SUMS holds for every file, the texts name the version, INSTALL.txt keeps
# every word of docs/install.md, the notice names the commit and the license, the preview's program
# says the same version and commit, and no file names a folder of the machine that built it.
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

what="INSTALL.txt keeps every word of docs/install.md meant for the download"
# Words as a reader sees them: the Markdown marks are not words, and a picture and a passage for the
# repository only are not in the download.
lost=$(python3 - "$root/docs/install.md" "$top/INSTALL.txt" <<'PY'
import collections, re, sys
def words(text):
    text = re.sub(r"<!-- repository only -->.*?<!-- end -->", "", text, flags=re.S)
    text = re.sub(r"!\[([^\]]*)\]\([^)]*\)", "", text)
    text = re.sub(r"^\|?[-| ]+\|?$", "", text, flags=re.M)  # a table's rule line
    # A table's columns are named beside each value ("what it is: ..."), the colon no word of its own.
    return collections.Counter(re.sub(r"[#|\[\]():]", " ", re.sub(r"[`*]", "", text)).split())
guide, text = (words(open(p, encoding="utf-8").read().replace("\r", "")) for p in sys.argv[1:])
print(" ".join(f"'{w}' ({n} of {guide[w]})" for w, n in sorted((guide - text).items())))
PY
)
[[ -z $lost ]] && pass "$what" || fail "$what" "expected every word, these are missing: $lost"

# The texts as a Windows user reads them, in Notepad, from the download alone. Each check prints
# every line it found at fault, as FILE:LINE.
texts=(INSTALL.txt CHANGELOG.txt LICENSE.txt NOTICE.txt preview/README.txt)
text_check() {  # NAME WHAT FILE...: runs the check NAME of the script below on the files
    local name=$1 what=$2 found
    shift 2
    found=$(cd "$top" && python3 - "$name" "$@" <<'PY'
import re, sys
name, paths = sys.argv[1], sys.argv[2:]
MARKDOWN = [("a code mark", r"`"), ("bold", r"\*\*"), ("emphasis", r"(?<![\w*])\*[^*\s][^*]*\*(?![\w*])"),
            ("a link", r"\[[^\]]*\]\([^)]*\)"), ("a picture", r"!\["), ("a heading", r"^#{1,6} "),
            ("a table's pipe", r"^\s*\||\s\|\s"), ("a code fence", r"^\s*```"), ("an HTML comment", r"<!--")]
# What the repository has and the download lacks; the preview's README.txt is in it, the system's
# DLLs are on every machine.
ABSENT = [("the README", r"\bREADME\b(?!\.txt)"), ("a folder of scripts", r"\bscripts[/\\]"),
          ("the docs folder", r"\bdocs[/\\]"), ("a build folder", r"\bbuild[/\\]"),
          ("a Markdown file", r"\b[\w.-]+\.md\b"), ("a picture", r"\.(png|jpe?g|gif|bmp|svg)\b|\[picture"),
          ("the build's cmake", r"\b[Cc][Mm]ake\w*|\bctest\b"),
          ("a script", r"\b[\w.-]+\.(sh|py)\b")]
for path in paths:
    data = open(path, "rb").read()
    bom = data.startswith(b"\xef\xbb\xbf")
    if name == "encoding":
        if bom:
            try:
                data.decode("utf-8")
            except UnicodeDecodeError as e:
                line = data[: e.start].count(b"\n") + 1
                print(f"{path}:{line}: not UTF-8 at byte {e.start} (0x{data[e.start]:02X}), though it starts with a byte order mark")
        else:
            for number, line in enumerate(data.split(b"\n"), 1):
                bad = [b for b in line if b >= 0x80]
                if bad:
                    print(f"{path}:{number}: byte 0x{bad[0]:02X} outside ASCII, and no UTF-8 byte order mark at the start")
        continue
    text = data.decode("utf-8-sig" if bom else "latin-1", errors="replace")
    for number, line in enumerate(text.replace("\r\n", "\n").split("\n"), 1):
        if name == "width" and len(line) > 78:
            print(f"{path}:{number}: {len(line)} columns: {line}")
        for what, pattern in MARKDOWN if name == "markdown" else ABSENT if name == "absent" else []:
            m = re.search(pattern, line)
            if m:
                print(f"{path}:{number}: {what} ({m[0]!r}): {line.strip()}")
PY
)
    [[ -z $found ]] && pass "$what" || fail "$what" "expected none, found:"$'\n'"$found"
}
text_check encoding "the texts are ASCII, or UTF-8 starting with a byte order mark (the oldest Notepad reads both)" \
    "${texts[@]}" SHA256SUMS
text_check width "no line of the texts is wider than 78 columns" "${texts[@]}"
text_check markdown "the texts carry no Markdown marks (code marks, bold, emphasis, links, pictures, headings, tables)" \
    "${texts[@]}"
text_check absent "the texts name no file, folder or command that the download lacks (README, scripts, docs, .md, pictures, cmake, build)" \
    "${texts[@]}"

what="LICENSE.txt is the repository's LICENSE"
cmp -s <(tr -d '\r' <"$top/LICENSE.txt") "$root/LICENSE" && pass "$what" || fail "$what" "differs or missing"

what="NOTICE.txt names the project, the commit and the license"
commit=$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)
missing=()
for needle in "Project: autosig" "Commit:  $commit" "License: MIT"; do
    grep -qF "$needle" "$top/NOTICE.txt" || missing+=("'$needle'")
done
((${#missing[@]} == 0)) && pass "$what" || fail "$what" "expected ${missing[*]}"

what="preview/autosig-host.exe --version says the version and the commit NOTICE.txt names"
# The program's answer is one string in it, ended by a zero byte; read without running it.
noticed=$(sed -n 's/^Commit:  //p' "$top/NOTICE.txt" | tr -d '\r')
said="autosig-host $version"$'\n'"commit: $noticed"$'\n'
if python3 -c 'import sys; sys.exit(sys.argv[2].encode() + b"\0" not in open(sys.argv[1], "rb").read())' \
    "$top/preview/autosig-host.exe" "$said"; then
    pass "$what"
else
    fail "$what" "expected the text '$said' in it"
fi

build_dir=$(cd "$build" && pwd)
what="no file names a folder of the building machine ($root, $build_dir)"
named=$(cd "$top" && grep -rlaF -e "$root" -e "$build_dir" . || true)
[[ -z $named ]] && pass "$what" || fail "$what" "$(paste -sd' ' <<<"$named")"

if ((failures > 0)); then
    echo "check-package: $zip: $failures check(s) failed" >&2
    exit 1
fi
echo "check-package: $zip matches the build in $build"
