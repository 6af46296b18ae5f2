#!/usr/bin/env bash
# The demo's draw: each of its fires picks what 'fire --at' picks at the clock the demo prints for
# it, on the same message and set of a fresh copy of the samples; the fires are 4 seconds apart.
# The Windows build's counterpart is in clock_wine_test.sh.
# usage: clock_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mkdir "$WORK/fresh"
F="$WORK/fresh/store"  # named as the demo's copy, so the signature lines read alike
cp -a "$EXAMPLES/store" "$F"
sum=$(tree_sum "$F")

# A clock given with --at, and the host's own. From 1767225602 the fires fall beside a change of
# the pick (Business, 3 signatures): 1767225602 is the last second of Short before Formal, 1767225606
# the first of Letterhead after Formal, so a clock printed a second off names another signature.
for at in 1767225602 ""; do
    run "$HOST" demo ${at:+--at "$at"}
    demo_fires "$WORK/out" >"$WORK/fires"
    set=$(sed -n 's/^configure: the first signature set in the dialog is "\(.*\)"$/\1/p' "$WORK/out")
    clocks=$(cut -d'|' -f1 "$WORK/fires" | tr '\n' ' ')
    first=$(head -n1 "$WORK/fires" | cut -d'|' -f1)
    check "demo ${at:+--at $at }fires on each of the 4 samples at clocks 4 seconds apart${at:+ from $at}" \
        '[ $rc -eq 0 ] && [ "$set" = Business ] && [ -n "$first" ] && [ -z "${at}" -o "$first" = "${at}" ] &&
         [ "$clocks" = "$first $((first + 4)) $((first + 8)) $((first + 12)) " ]' '"clocks $clocks, set $set"'
    while IFS='|' read -r clock message signature result; do
        run "$HOST" fire "$F" --folder "$set" "$F/${message#store/}" --dry-run --at "$clock"
        check "demo ${at:+--at $at }at clock $clock: the fire on $message picks what fire --at $clock picks" \
            '[ "$(grep -m1 "^signature: " "$WORK/out")" = "$signature" ] && [ "$(grep -m1 "^result: " "$WORK/out")" = "$result" ]' \
            '"the demo printed $signature, $result"'
    done <"$WORK/fires"
done
check "the dry runs leave the fresh copy as it was" '[ "$(tree_sum "$F")" = "$sum" ]'

finish_tests
