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

STORE=$WORK/store
mkdir -p "$STORE/Signature/Three" "$STORE/Inbox"
for i in 1 2 3; do printf 'signature %d\n' "$i" >"$STORE/Signature/Three/s0$i.txt"; done
echo "a message" >"$STORE/Inbox/message.txt"

# clock value, the signature picked
while read -r at expected; do
    run host fire "$STORE" --folder Three "$STORE/Inbox/message.txt" --dry-run --at "$at"
    check "fire --at $at picks $expected" \
        '[ $rc -eq 0 ] && [ "$(grep -m1 "^signature:" "$WORK/out")" = "signature: store\\Signature\\Three\\$expected" ]'
done <<'CASES'
1767225600 s03
1767225600 s03
1767225602 s03
1767225603 s01
1767225606 s02
1767225610 s03
CASES
check "the dry runs leave the message as it was" '[ "$(cat "$STORE/Inbox/message.txt")" = "a message" ]'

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
