#!/usr/bin/env bash
# Takes docs/dialog.png: the real module's "Signature Folder selection" dialog as Wine's user32
# draws it, open on a few signature sets with one of them clicked. Needs the mingw build and the
# Wine stack (bash scripts/setup.sh --wine).
#
#   bash scripts/dialog-screenshot.sh [BUILD_DIR [OUTPUT.png]]     (default build/mingw, docs/dialog.png)
#
# It starts a virtual display of its own, runs `autosig-e2e.exe --show-dialog` there through
# cmake/wine-run.sh (which opens the dialog through Configure, clicks an entry with the mouse
# and keeps the dialog up for four seconds), captures the dialog's window with ImageMagick's
# import, and stops everything it started. Every wait is bounded.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build=${1:-build/mingw}
output=${2:-docs/dialog.png}
caption="Signature Folder selection"

for tool in Xvfb xwininfo import; do
    command -v "$tool" >/dev/null || { echo "dialog-screenshot: $tool is not installed (bash scripts/setup.sh --wine)" >&2; exit 1; }
done
for file in autosig-e2e.exe autosig.dll MAPI32.DLL; do
    [[ -f $build/e2e/$file ]] || { echo "dialog-screenshot: $build/e2e/$file is missing; build the mingw preset first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dialog-screenshot.XXXXXX")
xvfb_pid=
run_pid=
cleanup() {
    [[ -z $run_pid ]] || kill "$run_pid" 2>/dev/null || true
    [[ -z $run_pid ]] || wait "$run_pid" 2>/dev/null || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
display=$(tr -dc '0-9' <"$work/display")
[[ -n $display ]] || { cat "$work/xvfb.log" >&2; echo "dialog-screenshot: Xvfb did not start" >&2; exit 1; }

# The prefix first, so that the dialog's few seconds are not spent creating it.
bash cmake/wine-run.sh --prefix "$build/wine-prefix" --init
bash cmake/wine-run.sh --prefix "$build/wine-prefix" --display "$display" --timeout 60 \
    "$build/e2e/autosig-e2e.exe" --show-dialog >"$work/run.log" 2>&1 &
run_pid=$!

window=
for _ in $(seq 300); do
    window=$(DISPLAY=:$display xwininfo -root -tree 2>/dev/null | awk -v c="\"$caption\"" 'index($0, c) {print $1; exit}')
    [[ -z $window ]] || break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ -z $window ]]; then
    cat "$work/run.log" >&2
    echo "dialog-screenshot: the dialog did not appear" >&2
    exit 1
fi
sleep 1  # the click on an entry and the repaint after it
mkdir -p "$(dirname "$output")"
DISPLAY=:$display import -window "$window" "$output"
wait "$run_pid" || { cat "$work/run.log" >&2; echo "dialog-screenshot: the dialog run failed" >&2; exit 1; }
run_pid=
cat "$work/run.log"
echo "dialog-screenshot: wrote $output"
