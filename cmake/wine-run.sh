#!/usr/bin/env bash
# Runs a 32-bit Windows program of the cross build under Wine, the way CTest runs every program of
# that build (CMAKE_CROSSCOMPILING_EMULATOR): on a virtual X display of its own, with a private
# Wine prefix, the stand-in MAPI32.DLL beside the program chosen over Wine's own, the ANSI code
# page pinned to 1252, and a bound on the time. Returns the program's exit code; a program that outlives the bound is killed (124).
#
#   bash cmake/wine-run.sh [--prefix DIR] [--timeout SECONDS] [--display N] [--no-override] PROGRAM.exe [ARGS...]
#   bash cmake/wine-run.sh [--prefix DIR] --init       create the prefix, run nothing
#
#   --prefix DIR     the Wine prefix; created on first use (wineboot), reused afterwards.
#                    Default: wine-prefix beside PROGRAM.
#   --timeout SECS   bound on the program's run (default 180, or $AUTOSIG_WINE_TIMEOUT).
#   --display N      use the running X display :N instead of starting a virtual one.
#   --no-override    let Wine take its own MAPI32.DLL over the one beside the program, as a
#                    user's Wine does without WINEDLLOVERRIDES.
#
# Runs in one prefix are serialised by a lock beside it: at the end of each run the prefix's Wine
# server and everything it started is stopped, so nothing outlives the run or holds its output.
set -euo pipefail

prefix=
display=
init_only=0
override_mapi32=1
run_timeout=${AUTOSIG_WINE_TIMEOUT:-180}
# A fresh prefix takes about 20 s on a quiet machine; leave room for a slow, busy one.
init_timeout=300
lock_timeout=900

die() {
    echo "wine-run: $*" >&2
    exit 127
}

while (($# > 0)); do
    case $1 in
        --prefix) prefix=${2:?--prefix needs a folder}; shift 2 ;;
        --timeout) run_timeout=${2:?--timeout needs seconds}; shift 2 ;;
        --display) display=${2:?--display needs a display number}; shift 2 ;;
        --init) init_only=1; shift ;;
        --no-override) override_mapi32=0; shift ;;
        --) shift; break ;;
        -*) die "unknown option $1" ;;
        *) break ;;
    esac
done
if ((!init_only)); then
    (($# > 0)) || die "usage: wine-run.sh [--prefix DIR] [--timeout SECONDS] [--display N] [--no-override] PROGRAM [ARGS...]"
    [[ -f $1 ]] || die "$1: no such program"
    [[ -n $prefix ]] || prefix=$(cd "$(dirname "$1")" && pwd)/wine-prefix
fi
[[ -n $prefix ]] || die "--init needs --prefix"
[[ $run_timeout =~ ^[0-9]+$ ]] || die "--timeout wants whole seconds, not '$run_timeout'"

missing=()
for tool in wine wineboot wineserver timeout flock; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -n $display ]] || command -v Xvfb >/dev/null || missing+=(Xvfb)
if ((${#missing[@]} > 0)); then
    die "not installed: ${missing[*]}; install the Wine stack with: bash scripts/setup.sh --wine (as root)"
fi

mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
xvfb_pid=
server_started=0

export WINEPREFIX=$prefix
export WINEARCH=win32
export WINEDEBUG=-all
# Names in the code page 1252, whatever the machine's locale: Wine takes its ANSI code page from the
# locale (the C one maps to US English, 1252), and its file names and command line from UTF-8.
export LC_ALL=C.UTF-8

cleanup() {
    local rc=$?
    # Everything the run started in the prefix (explorer, services) goes with the server.
    if ((server_started)); then timeout 20 wineserver -k >/dev/null 2>&1 || true; fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.05; done
        kill -9 "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One run at a time per prefix.
exec {lock_fd}>"$prefix.lock"
flock -w "$lock_timeout" "$lock_fd" || die "$prefix is still in use after ${lock_timeout}s"

# The virtual display: Xvfb picks a free number itself and writes it once it accepts clients.
if [[ -z $display ]]; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [[ -s $work/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    display=$(tr -dc '0-9' <"$work/display" 2>/dev/null || true)
    if [[ -z $display ]]; then
        cat "$work/xvfb.log" >&2 || true
        die "Xvfb did not start within 10 s"
    fi
fi
export DISPLAY=:$display

# The prefix, made once. Wine's offers to install its .NET and HTML engines are declined; a crash
# ends the program instead of opening the debugger's dialog; windows are not handed to a
# window manager (there is none on the virtual display, and Wine would wait for it each time a
# window is hidden).
if [[ ! -f $prefix/.autosig-ready ]]; then
    rm -rf "$prefix"
    server_started=1
    started=$SECONDS
    printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '' >"$work/settings.reg"
    if ! WINEDLLOVERRIDES="mscoree,mshtml=" timeout "$init_timeout" wineboot -i >"$work/init.log" 2>&1 \
        || ! timeout 60 wine regedit /S "$work/settings.reg" >>"$work/init.log" 2>&1 \
        || ! timeout 60 wineserver -w; then
        cat "$work/init.log" >&2 || true
        rm -rf "$prefix"
        die "could not create the Wine prefix $prefix (its log is above)"
    fi
    # Wine's own fonts (the dialog font, the caption buttons' symbols) where its GDI finds them.
    for fonts in /usr/share/wine/fonts /usr/share/wine/wine/fonts; do
        if [[ -d $fonts ]]; then cp -n "$fonts"/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true; fi
    done
    touch "$prefix/.autosig-ready"
    echo "wine-run: created the Wine prefix $prefix in $((SECONDS - started))s" >&2
fi
((!init_only)) || exit 0

# MAPI32.DLL beside the program is the stand-in's; Wine's own has no message store.
if ((override_mapi32)); then
    export WINEDLLOVERRIDES="mapi32=n;mscoree,mshtml="
else
    export WINEDLLOVERRIDES="mscoree,mshtml="
fi
server_started=1
rc=0
timeout -k 10 "$run_timeout" wine "$@" || rc=$?
if ((rc == 124 || rc == 137)); then
    echo "wine-run: $1 did not finish within ${run_timeout}s and was stopped" >&2
fi
exit "$rc"
