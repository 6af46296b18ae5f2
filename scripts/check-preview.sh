#!/usr/bin/env bash
# Runs the preview of a package the way its preview/README.txt tells a Linux user to: unpacks the
# zip, and in its preview folder runs the README's command for a machine without a display
# (xvfb-run, Wine with the native MAPI32 override), word for word, as a user's first run: in a new
# Wine prefix (for the user, ~/.wine). Checks that the demo ran to its end and appended
# signatures, and that the README's desktop command is the same command.
#
#   bash scripts/check-preview.sh ZIP
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 ZIP" >&2
    exit 2
fi
zip=$1
unpacked=$(mktemp -d)
prefix=$unpacked/wine-prefix
cleanup() {
    WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1 || true
    rm -rf "$unpacked"
}
trap cleanup EXIT
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked"
preview=$(echo "$unpacked"/*/preview)
readme=$preview/README.txt

failures=0
pass() { echo "ok    $1"; }
fail() { echo "FAIL  $1: $2"; failures=$((failures + 1)); }

# The README's two commands: its indented lines that run the demo.
commands=$(tr -d '\r' <"$readme" | sed -n 's/^    \(.*wine autosig-host\.exe demo\)$/\1/p')
desktop=$(grep -v '^xvfb-run' <<<"$commands" || true)
headless=$(grep '^xvfb-run' <<<"$commands" || true)
what="the README gives the demo's command for a desktop and for no display"
if [[ -z $desktop || -z $headless ]]; then
    fail "$what" "expected a line '... wine autosig-host.exe demo' and one starting 'xvfb-run', got: $(paste -sd'|' <<<"$commands")"
else
    pass "$what"
fi
what="the command without a display is the desktop's in xvfb-run"
[[ $headless == "xvfb-run -a env $desktop" ]] && pass "$what" || fail "$what" "expected 'xvfb-run -a env $desktop', got '$headless'"

if [[ -n $headless ]]; then
    rc=0
    out=$(cd "$preview" && WINEPREFIX=$prefix WINEDEBUG=-all timeout -k 10 240 bash -c "$headless" 2>&1) || rc=$?
    out=$(tr -d '\r' <<<"$out")
    what="'$headless' in preview/ ends with status 0"
    ((rc == 0)) && pass "$what" || fail "$what" "status $rc; its output: $(tail -5 <<<"$out" | paste -sd'|')"
    what="the demo fired the rule and appended a signature behind ----"
    if ! grep -q '^=== fire on' <<<"$out"; then
        fail "$what" "no line '=== fire on ...' in the output"
    elif ! grep -qx -- '----' <<<"$out"; then
        fail "$what" "no line ---- in the output"
    else
        pass "$what"
    fi
fi

if ((failures > 0)); then
    echo "check-preview: $zip: $failures check(s) failed" >&2
    exit 1
fi
echo "check-preview: the preview of $zip runs by its README"
