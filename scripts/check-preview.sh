#!/usr/bin/env bash
# Runs the preview of a package the way its preview/README.txt tells a Linux user to: unpacks the
# zip, and in its preview folder runs the README's commands for a machine without a display
# (xvfb-run, Wine with the native MAPI32 override), word for word, as a user's first run: in a new
# Wine prefix (for the user, ~/.wine). Checks that the demo ran to its end and appended
# signatures, that configure with --choose ended and printed the set, and that the README's
# desktop command is the same command.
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

# The README's commands are its indented lines: the export it sets once, the demo's for a desktop
# and for no display, and for no display configure with --choose.
lines=$(tr -d '\r' <"$readme" | sed -n 's/^    \(.*\)$/\1/p')
setup=$(grep '^export ' <<<"$lines" || true)
desktop=$(grep -x 'wine autosig-host\.exe demo' <<<"$lines" || true)
headless=$(grep '^xvfb-run .*wine autosig-host\.exe demo$' <<<"$lines" || true)
configure=$(grep '^xvfb-run .*wine autosig-host\.exe configure .*--choose [0-9]' <<<"$lines" || true)
what="the README sets the environment once, and gives the demo's command for a desktop and for no display"
if [[ $setup != "export LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mapi32=n" || -z $desktop || -z $headless ]]; then
    fail "$what" "expected 'export LC_ALL=C.UTF-8 WINEDLLOVERRIDES=mapi32=n', 'wine autosig-host.exe demo' and a line starting 'xvfb-run', got: $(paste -sd'|' <<<"$lines")"
else
    pass "$what"
fi
what="the command without a display is the desktop's in xvfb-run"
[[ $headless == "xvfb-run -a $desktop" ]] && pass "$what" || fail "$what" "expected 'xvfb-run -a $desktop', got '$headless'"

# A command as a user's shell in preview/ runs it: after the README's export.
run_readme() {  # COMMAND SECONDS
    rc=0
    out=$(cd "$preview" && WINEPREFIX=$prefix WINEDEBUG=-all timeout -k 10 "$2" bash -c "$setup; $1" 2>&1) || rc=$?
    out=$(tr -d '\r' <<<"$out")
}
if [[ -n $headless ]]; then
    run_readme "$headless" 180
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

what="the README gives configure without a display, with --choose"
if [[ -z $configure ]]; then
    fail "$what" "expected a line 'xvfb-run ... wine autosig-host.exe configure ... --choose N', got: $(paste -sd'|' <<<"$lines")"
else
    pass "$what"
    # Without --choose it would wait for ever on the dialog: the bound makes that a failure.
    run_readme "$configure" 60
    what="'$configure' in preview/ ends with status 0 and prints the set it chose"
    if ((rc != 0)); then
        fail "$what" "status $rc; its output: $(tail -5 <<<"$out" | paste -sd'|')"
    elif ! grep -qx '  1\. Business' <<<"$out" || ! grep -qx 'Business' <<<"$out"; then
        fail "$what" "expected the list ('  1. Business') and the parameter 'Business', got: $(paste -sd'|' <<<"$out")"
    else
        pass "$what"
    fi
fi

if ((failures > 0)); then
    echo "check-preview: $zip: $failures check(s) failed" >&2
    exit 1
fi
echo "check-preview: the preview of $zip runs by its README"
