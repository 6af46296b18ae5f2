#!/usr/bin/env bash
# autosig-host's names outside ASCII: the store's names are in code page 1252, converted from
# UTF-8 file names and back, and letters fold as that code page folds them. The Windows build's
# counterpart is wine_names_test.sh, on the same store (names_store.sh).
# usage: names_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/names_store.sh"

# Names outside ASCII: the store's names are in code page 1252, converted from UTF-8 file names,
# and letters fold as that code page folds them. A name outside it (or no UTF-8) is a finding and
# is not offered. At 1 second the draw picks position 2 of 2, which a name offered by mistake
# (é, as Latin-1, sorts after Gruß) would be.
S=$(fresh names)
mkdir "$S/Signature/Grüße & Co" "$S/Signature/Ελληνικά"
printf 'Mit freundlichen Grüßen' >"$S/Signature/Grüße & Co/Gruß.txt"
printf 'x' >"$S/Signature/Grüße & Co/"$'\xe9t\xe9.txt'
printf 'x' >"$S/Signature/Ελληνικά/a.txt"
run_with_input $'3\n' "$HOST" configure "$S"
check "a set named in UTF-8 outside ASCII is listed and chosen, its name printed as it is spelled" \
    '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "Grüße & Co" ] && grep -qx "  3. Grüße & Co" "$WORK/err"'
check "a set whose name is outside code page 1252 is not listed" \
    'grep -qx "  4. Personal" "$WORK/err" && ! grep -q "  5\. " "$WORK/err"'
before=$(cat "$S/Inbox/Plain note.txt"; printf x)
run "$HOST" fire "$S" --folder "GRÜßE & CO" "$S/Inbox/Plain note.txt" --at 1
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
expected="${before%x}"$'\r\n----\r\n'"Mit freundlichen Grüßenx"
check "fire with GRÜßE & CO appends the one signature of Grüße & Co" \
    '[ $rc -eq 0 ] && [ "$actual" = "$expected" ] && grep -qx "rule: GRÜßE & CO" "$WORK/out"'
run "$HOST" fire "$S" --folder "GRÜSSE & CO" "$S/Inbox/Plain note.txt"
check "ß has no capital: GRÜSSE & CO names no set" '[ $rc -eq 0 ] && grep -q "no set named \"GRÜSSE & CO\"" "$WORK/out"'
sum=$(tree_sum "$S")
# Also the control characters at the five bytes that code page 1252 leaves undefined.
for name in "Ελληνικά" $'\xe9t\xe9' $'\xc2\x81' $'\xc2\x8d' $'\xc2\x8f' $'\xc2\x90' $'\xc2\x9d'; do
    run "$HOST" fire "$S" --folder "$name" "$S/Inbox/Plain note.txt"
    check "fire --folder $(printf %q "$name"), a name outside code page 1252, is a usage error that says why" \
        '[ $rc -eq 2 ] && grep -q "outside code page 1252" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
done
run "$HOST" check "$S"
latin1="$S/Signature/Grüße & Co/"$'\xe9t\xe9.txt'
check "check names each name outside code page 1252, with its path, and finds nothing else" \
    '[ $rc -eq 1 ] && [ "$(grep -vc ": note: " "$WORK/out")" -eq 2 ] &&
     grep -q "^$S/Signature/Ελληνικά: its name has a character outside code page 1252.*with all it holds; rename it$" "$WORK/out" &&
     grep -qF "$latin1: its name has a character outside code page 1252, the store'"'"'s, or is no valid UTF-8, so the store leaves it out; rename it" "$WORK/out"'
F="$WORK/fold"
rm -rf "$F"; mkdir -p "$F/Signature/Grüße & Co" "$F/Signature/GRÜßE & CO"
printf 'x' >"$F/Signature/Grüße & Co/a.txt"; printf 'x' >"$F/Signature/GRÜßE & CO/a.txt"
run "$HOST" check "$F"
check "check: sets whose names differ only in letters of code page 1252 that fold" \
    '[ $rc -eq 1 ] && [ "$(wc -l <"$WORK/out")" -eq 1 ] && grep -qF "$F/Signature/Grüße & Co: a signature set whose name differs from $F/Signature/GRÜßE & CO only in letter case" "$WORK/out"'

# The edges of the range that code page 1252 shares with Unicode: U+00A0 (a no-break space) and
# U+00FF (ÿ) are its bytes 0xA0 and 0xFF; U+0100 (Ā) is outside it.
E="$WORK/edges"
nbsp=$'\xc2\xa0'
mkdir -p "$E/Signature/Best${nbsp}wishes" "$E/Signature/ÿ last" "$E/Signature/Ā outside" "$E/Inbox"
printf 'no-break' >"$E/Signature/Best${nbsp}wishes/a.txt"
printf 'y' >"$E/Signature/ÿ last/a.txt"
printf 'x' >"$E/Signature/Ā outside/a.txt"
run "$HOST" configure "$E" --choose 1
check "configure lists the sets named with U+00A0 and U+00FF, not the one with U+0100" \
    '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "Best${nbsp}wishes" ] && [ "$(cat "$WORK/err")" = "$(numbered "Best${nbsp}wishes" "ÿ last")" ]'
printf 'Hi\r\n' >"$E/Inbox/m.txt"
run "$HOST" fire "$E" --folder "BEST${nbsp}WISHES" "$E/Inbox/m.txt"
check "fire --folder with a no-break space finds its set and appends its signature" \
    '[ $rc -eq 0 ] && [ "$(cat "$E/Inbox/m.txt")" = "$(printf "Hi\r\n\r\n----\r\nno-break")" ]'
run "$HOST" check "$E"
check "check names only the set with U+0100" \
    '[ $rc -eq 1 ] && [ "$(cat "$WORK/out")" = "$(outside_line "$E/Signature/Ā outside" folder)" ]'

# The whole of 0x80-0x9F (names_store.sh). The dialog lists every set named with a mapped
# character, sorted by the bytes of code page 1252 with their letters folded (€ at 0x80 first, Š
# as š at 0x9A after ™), and none named with an undefined one.
N="$WORK/every"
names_store "$N"
run "$HOST" configure "$N" --choose 11
check "configure lists every set of the code page's 0x80-0x9F in the dialog's order, none of its undefined bytes" \
    '[ $rc -eq 0 ] && [ "$(cat "$WORK/err")" = "$(numbered Business Fun Personal "€uro" "‚single‘ „double“" "ƒ hooks" \
        "… † ‡ • marks" "ˆ ˜ ‰ ‹ › accents" "– — dashes" "™ trade" "ŠŒŽŸ capitals")" ]'
check "configure prints the chosen set exactly" '[ "$(cat "$WORK/out")" = "ŠŒŽŸ capitals" ]'

# fire finds the set however its letters are cased (Š/š, Œ/œ, Ž/ž, Ÿ/ÿ, and A-Z), and the draw
# counts the set's signatures in the order of their code page bytes (names_store.sh), without the
# ones named outside it: at 0 seconds position 3 of 4, at 3 position 1 of 4, at 1 position 2 of 2.
target="$N/Inbox/Plain note.txt"
while IFS='|' read -r folder at set stem; do
    { cat "$target"; printf '\r\n----\r\n'; cat "$N/Signature/$set/$stem.txt"; } >"$WORK/expected"
    run "$HOST" fire "$N" --folder "$folder" "$target" --at "$at"
    check "fire --folder $folder --at $at appends $set/$stem byte for byte and names it exactly" \
        '[ $rc -eq 0 ] && cmp -s "$WORK/expected" "$target" && grep -qxF "rule: $folder" "$WORK/out" &&
         grep -qxF "signature: every/Signature/$set/$stem" "$WORK/out"' '$(cmp "$WORK/expected" "$target" 2>&1)'
done <<'CASES'
šœžÿ CAPITALS|0|ŠŒŽŸ capitals|š œ ž small
ŠŒŽŸ capitals|3|ŠŒŽŸ capitals|ƒ florin
€URO|1|€uro|price
‚SINGLE‘ „DOUBLE“|1|‚single‘ „double“|”closing
CASES
run "$HOST" fire "$N" --folder Business "$N/Inbox/"$'\xc2\x9d'" control.txt"
check "a message named outside code page 1252 cannot be fired on (exit 3)" \
    '[ $rc -eq 3 ] && grep -qF "not part of the store: its name has a character outside code page 1252" "$WORK/err"'

# check names the five undefined ones, each with its path, and nothing else (the samples' note aside).
run "$HOST" check "$N"
{
    outside_line "$N/Inbox/"$'\xc2\x9d'" control.txt"
    outside_line "$N/Signature/"$'\xc2\x81'" control" folder
    outside_line "$N/Signature/"$'\xc2\x8f'" control" folder
    outside_line "$N/Signature/€uro/"$'\xc2\x90'" control.txt"
    outside_line "$N/Signature/ŠŒŽŸ capitals/"$'\xc2\x8d'" control.txt"
} | sort >"$WORK/expected"
grep -v ": note: " "$WORK/out" | sort >"$WORK/found"
check "check names each name holding an undefined byte of code page 1252 as outside it, with its path, and nothing else" \
    '[ $rc -eq 1 ] && cmp -s "$WORK/expected" "$WORK/found"' '$(diff "$WORK/expected" "$WORK/found")'

finish_tests
