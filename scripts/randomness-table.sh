#!/usr/bin/env bash
# Measures how the action's draw behaves over a range of clock values, with autosig-host itself:
# for sets of 2, 3, 5 and 10 signatures it fires once (--dry-run) at every second of the range
# (--at), notes the signature picked, and prints the table of docs/install.md: how often two
# firings 1, 2 and 5 seconds apart pick the same signature, how long the same one stays, and how
# the pick moves from one second to the next.
#
#   bash scripts/randomness-table.sh [--host PROGRAM] [--from SECONDS] [--seconds N]
#
# Defaults: the native build's host (build/native/host/autosig-host), one day of seconds from
# 2026-01-01 00:00:00 UTC (1767225600). Each set is fired on in a job of its own.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host=$root/build/native/host/autosig-host from=1767225600 seconds=86400
while (($# > 0)); do
    case $1 in
        --host) host=$2; shift 2 ;;
        --from) from=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        *) echo "usage: $0 [--host PROGRAM] [--from SECONDS] [--seconds N]" >&2; exit 2 ;;
    esac
done
[[ -x $host ]] || { echo "randomness-table: $host: not built (cmake --preset native && cmake --build --preset native)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "randomness-table: python3 is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(2 3 5 10)
for n in "${sizes[@]}"; do
    store=$work/store$n
    mkdir -p "$store/Signature/Set" "$store/Inbox"
    # s01, s02, ...: the host lists a set's messages by file name, so s01 is position 1.
    for ((i = 1; i <= n; i++)); do printf 'signature %d\n' "$i" >"$store/Signature/Set/$(printf 's%02d' "$i").txt"; done
    echo "a message" >"$store/Inbox/message.txt"
    (
        for ((t = from; t < from + seconds; t++)); do
            picked=$("$host" fire "$store" --folder Set "$store/Inbox/message.txt" --dry-run --at "$t" | grep '^signature:')
            echo "$t ${picked##*/s}"
        done >"$work/picks$n"
    ) &
done
wait

python3 - "$work" "$from" "$seconds" "${sizes[@]}" <<'PY'
import collections, datetime, sys
work, start, count, sizes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), [int(n) for n in sys.argv[4:]]

def percent(x):
    # A share that rounds to 0 or 100 but is not one says so: the rare cases are the table's point.
    if 0 < x < 0.5:
        return "under 1 %"
    if 99.5 <= x < 100:
        return "over 99 %"
    return f"{x:.0f} %"

first = datetime.datetime.fromtimestamp(start, datetime.timezone.utc)
last = datetime.datetime.fromtimestamp(start + count - 1, datetime.timezone.utc)
print(f"{count} clock values, --at {start} to {start + count - 1} ({first:%Y-%m-%d %H:%M:%S} to {last:%Y-%m-%d %H:%M:%S} UTC)")
print()
print("| signatures | same pick 1 s apart | 2 s apart | 5 s apart | fair draws agree | each signature picked | the same one stays | from one second to the next |")
print("|---|---|---|---|---|---|---|---|")
for n in sizes:
    picks = [int(line.split()[1]) for line in open(f"{work}/picks{n}")]
    assert len(picks) == count, f"{n}: {len(picks)} picks, expected {count}"
    def same(gap):
        pairs = len(picks) - gap
        return percent(100 * sum(picks[i] == picks[i + gap] for i in range(pairs)) / pairs)
    shares = collections.Counter(picks)
    low, high = (100 * min(shares[i] for i in range(1, n + 1)) / count, 100 * max(shares.values()) / count)
    picked = f"{low:.1f} %" if f"{low:.1f}" == f"{high:.1f}" else f"{low:.1f} to {high:.1f} %"
    runs, length = [], 1
    for a, b in zip(picks, picks[1:]):
        if a == b:
            length += 1
        else:
            runs.append(length)
            length = 1
    if not runs:
        stays = "the whole range"
    elif min(runs) == max(runs):
        stays = f"{min(runs)} s"
    else:
        stays = f"{min(runs)} to {max(runs)} s, {sum(runs) / len(runs):.1f} s on average"
    steps = collections.Counter((b - a) % n for a, b in zip(picks, picks[1:]))
    moves = ", ".join(("stays" if step == 0 else f"{step} on") + " " + percent(100 * k / (count - 1))
                      for step, k in steps.most_common())
    print(f"| {n} | {same(1)} | {same(2)} | {same(5)} | {percent(100 / n)} | {picked} | {stays} | {moves} |")
PY
