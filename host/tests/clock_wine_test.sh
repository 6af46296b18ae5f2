#!/usr/bin/env bash
# --at in the Windows build: autosig-host.exe with the real autosig.dll under Wine fixes the clock
# of the draw, so the same --at picks the same signature every time and the pick moves with the
# clock as docs/install.md's table says. The expected picks are the native host's for the same
# clock values (a set of three stays on one signature for 3 to 4 seconds, then takes the next).
# usage: clock_wine_test.sh AUTOSIG_HOST_EXE WINE_RUN WINE_PREFIX
set -u
HOST=$1 WINE_RUN=$2 PREFIX=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0

STORE=$WORK/store
mkdir -p "$STORE/Signature/Three" "$STORE/Inbox"
for i in 1 2 3; do printf 'signature %d\n' "$i" >"$STORE/Signature/Three/s0$i.txt"; done
echo "a message" >"$STORE/Inbox/message.txt"

picked() {  # the signature that fire --dry-run --at $1 picks, or what went wrong
    local out rc=0
    out=$(bash "$WINE_RUN" --prefix "$PREFIX" "$HOST" fire "$STORE" --folder Three "$STORE/Inbox/message.txt" \
        --dry-run --at "$1" 2>&1) || rc=$?
    if ((rc != 0)); then echo "exit $rc: $(tr '\r\n' '  ' <<<"$out")"; return; fi
    out=$(grep '^signature:' <<<"$out" | tr -d '\r')
    echo "${out##*[\\/]}"
}

# clock value, the signature picked
cases=(
    "1767225600 s03"
    "1767225600 s03"
    "1767225602 s03"
    "1767225603 s01"
    "1767225606 s02"
    "1767225610 s03"
)
for c in "${cases[@]}"; do
    read -r at expected <<<"$c"
    got=$(picked "$at")
    if [[ $got == "$expected" ]]; then
        echo "ok: fire --at $at picks $expected"
    else
        echo "FAILED: fire --at $at: expected $expected, got $got"
        failed=$((failed + 1))
    fi
done
if [[ $(cat "$STORE/Inbox/message.txt") != "a message" ]]; then
    echo "FAILED: the dry runs changed the message"
    failed=$((failed + 1))
fi
((failed == 0)) || { echo "clock_wine_test: $failed case(s) failed"; exit 1; }
echo "clock_wine_test: all cases passed"
