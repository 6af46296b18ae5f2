#!/usr/bin/env bash
# autosig-host.exe with the real DLL under Wine, on a store with a set named in UTF-8 "Grüße & Co":
# listed, and fired on with "GRÜßE & CO", in code page 1252 whatever the machine's locale says
# (wine-run.sh pins it); a set outside code page 1252 is not listed, and check names it.
# usage: wine_names_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1
PREFIX=$2
HOST=$3
EXAMPLES=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0
check() { if eval "$2"; then passed=$((passed + 1)); echo "ok: $1"; else failed=$((failed + 1)); echo "FAILED: $1"; fi; }
# A locale whose ANSI code page would not be 1252, to show that the runner's pin holds.
host() { LANG=ja_JP.UTF-8 LC_CTYPE=ja_JP.UTF-8 bash "$RUN" --prefix "$PREFIX" "$HOST" "$@" 2>&1 | tr -d '\r'; }

S="$WORK/store"
cp -a "$EXAMPLES/store" "$S"
mkdir "$S/Signature/Grüße & Co" "$S/Signature/日本"
printf 'Mit freundlichen Grüßen' >"$S/Signature/Grüße & Co/Gruß.txt"
printf 'x' >"$S/Signature/日本/a.txt"

out=$(host configure "$S" --choose 3)
check "configure --choose 3 gives Grüße & Co, the third set of the list" '[ "$out" = "Grüße & Co" ]'
out=$(host configure "$S" --choose 5)
check "the set outside code page 1252 is not listed: the list has 4 entries" '[[ $out == *"the list has 4 entries"* ]]'

before=$(cat "$S/Inbox/Plain note.txt"; printf x)
out=$(host fire "$S" --folder "GRÜßE & CO" "$S/Inbox/Plain note.txt")
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
expected="${before%x}"$'\r\n----\r\n'"Mit freundlichen Grüßenx"
check "fire with GRÜßE & CO appends the signature of Grüße & Co" \
    '[ "$actual" = "$expected" ] && [[ $out == *"rule: GRÜßE & CO"* ]] && [[ $out == *"result: S_OK"* ]]'

out=$(host check "$S")
check "check names the set outside code page 1252" \
    '[[ $out == *"Signature\\日本: its name has a character outside code page 1252"*"rename it"* ]]'
check "check reads the signature named outside ASCII and finds nothing in Grüße & Co" '[[ $out != *"Gruß"* ]]'

# A store whose own path has a letter of the code page outside ASCII: locked, read and written.
J="$WORK/Jürgen/store"
mkdir -p "$WORK/Jürgen" && cp -a "$EXAMPLES/store" "$J"
before=$(cat "$J/Inbox/Plain note.txt"; printf x)
out=$(host fire "$J" --folder Business "$J/Inbox/Plain note.txt" --at 1)
actual=$(cat "$J/Inbox/Plain note.txt"; printf x)
check "fire on a store below Jürgen appends a signature and leaves no temporary file" \
    '[[ $out == *"result: S_OK"* ]] && [[ $actual == "${before%x}"$'"'"'\r\n----\r\n'"'"'* ]] && [ -z "$(find "$J" -name ".autosig-*")" ]'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
