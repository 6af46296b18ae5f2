#!/usr/bin/env bash
# autosig-host.exe with the real DLL under Wine, on stores named in UTF-8 outside ASCII: names in
# code page 1252 whatever the machine's locale says (wine-run.sh pins it), "Grüße & Co" listed and
# fired on with "GRÜßE & CO", and the whole of 0x80-0x9F on the store of names_test.sh
# (names_store.sh); a name outside code page 1252 is not listed, and check names it.
# usage: wine_names_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1
PREFIX=$2
HOST=$3
EXAMPLES=$4
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/names_store.sh"

# The program under Wine, in a locale whose ANSI code page would not be 1252, to show that the
# runner's pin holds; its output without the console's carriage returns.
host() {
    local status=0
    LANG=ja_JP.UTF-8 LC_CTYPE=ja_JP.UTF-8 bash "$RUN" --prefix "$PREFIX" "$HOST" "$@" >"$WORK/wine-out" \
        2>"$WORK/wine-err" || status=$?
    tr -d '\r' <"$WORK/wine-out"
    tr -d '\r' <"$WORK/wine-err" >&2
    return "$status"
}
listed() { grep "^  [0-9]*\. " "$WORK/err"; }  # the list configure showed, without Wine's own messages
winpath() { printf 'Z:%s' "${1//\//\\}"; }  # a path as Wine spells it

S="$WORK/store"
cp -a "$EXAMPLES/store" "$S"
mkdir "$S/Signature/Grüße & Co" "$S/Signature/日本"
printf 'Mit freundlichen Grüßen' >"$S/Signature/Grüße & Co/Gruß.txt"
printf 'x' >"$S/Signature/日本/a.txt"

run host configure "$S" --choose 3
check "configure --choose 3 gives Grüße & Co, the third set of the list" '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "Grüße & Co" ]'
check "the set outside code page 1252 is not listed: the list has 4 entries" \
    '[ "$(listed)" = "$(numbered Business Fun "Grüße & Co" Personal)" ]'

before=$(cat "$S/Inbox/Plain note.txt"; printf x)
run host fire "$S" --folder "GRÜßE & CO" "$S/Inbox/Plain note.txt"
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
expected="${before%x}"$'\r\n----\r\n'"Mit freundlichen Grüßenx"
check "fire with GRÜßE & CO appends the signature of Grüße & Co" \
    '[ "$actual" = "$expected" ] && grep -qx "rule: GRÜßE & CO" "$WORK/out" && grep -qx "result: S_OK" "$WORK/out"'

run host check "$S"
check "check names the set outside code page 1252" \
    'grep -qF "Signature\\日本: its name has a character outside code page 1252" "$WORK/out" && grep -q "rename it$" "$WORK/out"'
check "check reads the signature named outside ASCII and finds nothing in Grüße & Co" '! grep -q "Gruß" "$WORK/out"'

# The whole of 0x80-0x9F. The system's list box collates as the locale does (Wine's here):
# punctuation first, ƒ as f beside Fun, Š as S, ™ as TM, so its order is not the native one.
N="$WORK/every"
names_store "$N"
run host configure "$N" --choose 11
check "configure lists every set of the code page's 0x80-0x9F in the system's order, none of its undefined bytes" \
    '[ $rc -eq 0 ] && [ "$(listed)" = "$(numbered "– — dashes" "ˆ ˜ ‰ ‹ › accents" "‚single‘ „double“" \
        "€uro" "… † ‡ • marks" Business "ƒ hooks" Fun Personal "ŠŒŽŸ capitals" "™ trade")" ]'
check "configure --choose 11, the last entry, prints that set exactly" '[ "$(cat "$WORK/out")" = "™ trade" ]'

# As natively: at 0 seconds the draw picks position 3 of the set's 4 signatures in the order of
# their code page bytes, the one whose name holds š œ ž.
target="$N/Inbox/Plain note.txt"
{ cat "$target"; printf '\r\n----\r\n'; cat "$N/Signature/ŠŒŽŸ capitals/š œ ž small.txt"; } >"$WORK/expected"
run host fire "$N" --folder "šœžÿ CAPITALS" "$target" --at 0
check "fire --folder šœžÿ CAPITALS finds ŠŒŽŸ capitals and appends the right signature byte for byte" \
    '[ $rc -eq 0 ] && cmp -s "$WORK/expected" "$target"' '$(cmp "$WORK/expected" "$target" 2>&1)'
check "fire prints the rule's name and the signature's exactly" \
    'grep -qxF "rule: šœžÿ CAPITALS" "$WORK/out" && grep -qxF "signature: every\\Signature\\ŠŒŽŸ capitals\\š œ ž small" "$WORK/out"'
sum=$(tree_sum "$N")
undefined=$'\xc2\x81 control'
run host fire "$N" --folder "$undefined" "$target"
check "fire --folder with an undefined byte of code page 1252 is a usage error, as natively" \
    '[ $rc -eq 2 ] && grep -qF "autosig-host fire: --folder $undefined: has a character outside code page 1252" "$WORK/err" &&
     [ "$(tree_sum "$N")" = "$sum" ]'

run host check "$N"
{
    outside_line "$(winpath "$N/Inbox/"$'\xc2\x9d'" control.txt")"
    outside_line "$(winpath "$N/Signature/"$'\xc2\x81'" control")" folder
    outside_line "$(winpath "$N/Signature/"$'\xc2\x8f'" control")" folder
    outside_line "$(winpath "$N/Signature/€uro/"$'\xc2\x90'" control.txt")"
    outside_line "$(winpath "$N/Signature/ŠŒŽŸ capitals/"$'\xc2\x8d'" control.txt")"
} | sort >"$WORK/expected"
grep -v ": note: " "$WORK/out" | sort >"$WORK/found"
check "check names each name holding an undefined byte of code page 1252 as outside it, with its path, and nothing else" \
    '[ $rc -eq 1 ] && cmp -s "$WORK/expected" "$WORK/found"' '$(diff "$WORK/expected" "$WORK/found")'

# An argument with a character outside code page 1252 reaches the program with "?" in its place:
# it is named as given, with why it cannot be passed, before anything is read (exit 2). Row: the
# argument named, the arguments. A letter the system would put a look-alike in place of (Ł, ź) is
# outside as well: "Lódz" is another set.
O="$WORK/日本"
mkdir -p "$O" && cp -a "$EXAMPLES/store" "$O/store" && printf 'x\r\n' >"$S/Inbox/日本.txt"
stores() { messages_sum "$O"; messages_sum "$S"; }
sum=$(stores)
while IFS='|' read -r named args; do
    eval "set -- $args"
    run host "$@"
    check "${args//"$WORK"/WORK}: exit 2, $named cannot be passed in code page 1252" \
        '[ $rc -eq 2 ] && [ "$(cat "$WORK/err")" = "autosig-host: \"$named\" cannot be passed to the program: it has a character outside code page 1252, the system'"'"'s ANSI code page, in which the program gets its command line (see autosig-host --help)" ] &&
         [ ! -s "$WORK/out" ] && [ "$(stores)" = "$sum" ]'
done <<CASES
$O/store|fire "$O/store" --folder Business "$O/store/Inbox/Plain note.txt"
$O/store|check "$O/store"
$O/store|configure "$O/store" --choose 1
$S/Inbox/日本.txt|fire "$S" --folder Business "$S/Inbox/日本.txt"
日本|fire "$S" --folder 日本 "$S/Inbox/Plain note.txt"
Łódź|fire "$S" --folder Łódź "$S/Inbox/Plain note.txt"
$O|demo --examples "$O"
CASES

# A store whose own path has a letter of the code page outside ASCII: locked, read and written.
J="$WORK/Jürgen/store"
mkdir -p "$WORK/Jürgen" && cp -a "$EXAMPLES/store" "$J"
before=$(cat "$J/Inbox/Plain note.txt"; printf x)
run host fire "$J" --folder Business "$J/Inbox/Plain note.txt" --at 1
actual=$(cat "$J/Inbox/Plain note.txt"; printf x)
check "fire on a store below Jürgen appends a signature and leaves no temporary file" \
    'grep -qx "result: S_OK" "$WORK/out" && [[ $actual == "${before%x}"$'"'"'\r\n----\r\n'"'"'* ]] && [ -z "$(find "$J" -name ".autosig-*")" ]'

finish_tests
