#!/usr/bin/env bash
# --at in the Windows build: autosig-host.exe with the real autosig.dll under Wine fixes the clock
# of the draw, so the same --at picks the same signature every time and the pick moves with the
# clock as docs/install.md's table says. The expected picks are the native host's for the same
# clock values (a set of three stays on one signature for 3 to 4 seconds, then takes the next).
# And the demo's draw, as clock_test.sh checks it natively: each of its fires picks what fire --at
# picks at the clock the demo prints for it.
# usage: clock_wine_test.sh AUTOSIG_HOST_EXE WINE_RUN WINE_PREFIX EXAMPLES_DIR
set -u
HOST=$1 WINE_RUN=$2 PREFIX=$3 EXAMPLES=$4
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

host() {  # the program under Wine; its output without the console's carriage returns
    local status=0
    bash "$WINE_RUN" --prefix "$PREFIX" "$HOST" "$@" >"$WORK/wine-out" 2>"$WORK/wine-err" || status=$?
    tr -d '\r' <"$WORK/wine-out"
    tr -d '\r' <"$WORK/wine-err" >&2
    return "$status"
}

# Bodies in CRLF, as Windows users write them: a dry run prints the new body as its bytes, and
# every line of its own with a line feed alone, as the native build does (the C runtime's text
# mode would print each CR LF as CR CR LF).
STORE=$WORK/store
mkdir -p "$STORE/Signature/Three" "$STORE/Inbox"
for i in 1 2 3; do printf 'signature %d\r\n' "$i" >"$STORE/Signature/Three/s0$i.txt"; done
printf 'a message\r\n' >"$STORE/Inbox/message.txt"
cp "$STORE/Inbox/message.txt" "$WORK/message.before"

# clock value, the signature picked
while read -r at expected; do
    run host fire "$STORE" --folder Three "$STORE/Inbox/message.txt" --dry-run --at "$at"
    check "fire --at $at picks $expected" \
        '[ $rc -eq 0 ] && [ "$(grep -m1 "^signature:" "$WORK/out")" = "signature: store\\Signature\\Three\\$expected" ]'
    printf 'rule: Three\nsignature: store\\Signature\\Three\\%s\nresult: S_OK\nstore\\Inbox\\message.txt would get the signature store\\Signature\\Three\\%s.txt in its plain-text body (dry run, nothing written):\na message\r\n\r\n----\r\nsignature %s\r\n' \
        "$expected" "$expected" "${expected#s0}" >"$WORK/expected"
    check "fire --at $at --dry-run prints its lines and the CRLF body byte for byte" 'cmp -s "$WORK/expected" "$WORK/wine-out"' \
        '"$(od -c "$WORK/wine-out" | tail -n 4)"'
done <<'CASES'
1767225600 s03
1767225600 s03
1767225602 s03
1767225603 s01
1767225606 s02
1767225610 s03
CASES
check "the dry runs leave the message as it was" 'cmp -s "$STORE/Inbox/message.txt" "$WORK/message.before"'

# A fire without --at gives the draw the clock it read, through the same patched clock import as
# --at, and prints it after the rule's line; --at with it on a copy picks the same and writes the
# same bytes.
cp -a "$STORE" "$WORK/copy"
mkdir "$WORK/two" && mv "$WORK/copy" "$WORK/two/store"
since=$(date +%s)
run host fire "$STORE" --folder Three "$STORE/Inbox/message.txt"
until=$(date +%s)
clock=$(sed -n '2s/^clock: \([0-9][0-9]*\)$/\1/p' "$WORK/out")
grep -v '^clock: ' "$WORK/out" >"$WORK/first.out"
check "fire without --at: its second line is the clock of the draw, read while it ran" \
    '[ $rc -eq 0 ] && [ "$(head -n1 "$WORK/out")" = "rule: Three" ] && [ -n "$clock" ] && [ "$clock" -ge "$since" ] &&
     [ "$clock" -le "$until" ]' '"the clock ${clock:-(none)}, the run from $since to $until"'
run host fire "$WORK/two/store" --folder Three "$WORK/two/store/Inbox/message.txt" --at "$clock"
check "fire --at $clock on a copy repeats it: the same lines but the clock's, the same bytes" \
    '[ $rc -eq 0 ] && cmp -s "$WORK/first.out" "$WORK/out" && [ "$(messages_sum "$STORE")" = "$(messages_sum "$WORK/two/store")" ]' \
    '"without --at: $(cat "$WORK/first.out")"'

# The demo from 1767225602, whose fires fall beside changes of the pick (clock_test.sh), and
# fire --at on the same message and set of a fresh copy of the samples.
mkdir "$WORK/fresh"
F="$WORK/fresh/store"  # named as the demo's copy, so the signature lines read alike
cp -a "$EXAMPLES/store" "$F"
run host demo --examples "$EXAMPLES" --at 1767225602
demo_fires "$WORK/out" >"$WORK/fires"
set=$(sed -n 's/^configure: the first signature set in the dialog is "\(.*\)"$/\1/p' "$WORK/out")
clocks=$(cut -d'|' -f1 "$WORK/fires" | tr '\n' ' ')
check "demo --at 1767225602 fires on each of the 4 samples at clocks 4 seconds apart" \
    '[ $rc -eq 0 ] && [ "$set" = Business ] && [ "$clocks" = "1767225602 1767225606 1767225610 1767225614 " ]' \
    '"clocks $clocks, set $set"'
while IFS='|' read -r clock message signature result; do
    message=${message#store\\}
    run host fire "$F" --folder "$set" "$F/${message//\\//}" --dry-run --at "$clock"
    check "demo at clock $clock: the fire on $message picks what fire --at $clock picks" \
        '[ "$(grep -m1 "^signature: " "$WORK/out")" = "$signature" ] && [ "$(grep -m1 "^result: " "$WORK/out")" = "$result" ]' \
        '"the demo printed $signature, $result"'
done <"$WORK/fires"

finish_tests
