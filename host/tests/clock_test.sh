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

# A fire without --at reads the clock once, gives it to the draw and prints it after the rule's
# line; --at with that value on a copy picks the same signature and writes the same bytes.
mkdir -p "$WORK/one" "$WORK/two"
cp -a "$EXAMPLES/store" "$WORK/one/store"
cp -a "$EXAMPLES/store" "$WORK/two/store"
for message in "Inbox/Plain note.txt" "Inbox/HTML note.html"; do
    since=$(date +%s)
    run "$HOST" fire "$WORK/one/store" --folder Business "$WORK/one/store/$message"
    until=$(date +%s)
    clock=$(sed -n '2s/^clock: \([0-9][0-9]*\)$/\1/p' "$WORK/out")
    grep -v '^clock: ' "$WORK/out" >"$WORK/first.out"
    check "fire on $message without --at: its second line is the clock of the draw, read while it ran" \
        '[ $rc -eq 0 ] && [ "$(head -n1 "$WORK/out")" = "rule: Business" ] && [ -n "$clock" ] &&
         [ "$clock" -ge "$since" ] && [ "$clock" -le "$until" ]' '"the clock ${clock:-(none)}, the run from $since to $until"'
    run "$HOST" fire "$WORK/two/store" --folder Business "$WORK/two/store/$message" --at "$clock"
    check "fire --at $clock on a copy repeats it: the same lines but the clock's, the same bytes" \
        '[ $rc -eq 0 ] && cmp -s "$WORK/first.out" "$WORK/out" && [ "$(tree_sum "$WORK/one/store")" = "$(tree_sum "$WORK/two/store")" ]' \
        '"without --at: $(cat "$WORK/first.out")"'
done

finish_tests
