#!/usr/bin/env bash
# autosig-host.exe's write-back and interrupts under Wine, with the real autosig.dll: a write-back
# that a full disk stops tells the system's reason, as the native build does ("No space left on
# device"), and leaves the message as it was; Ctrl+C during a fire or the demo does the same
# clean-up as natively and ends with the status the console gives an interrupted program.
# usage: wine_writeback_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1 PREFIX=$2 HOST=$3 EXAMPLES=$4
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The program and its DLLs in a folder of their own, with a batch file that runs it and then
# prints its exit status whole: Wine hands a Unix parent only the status's lowest byte.
cp "$HOST" "$(dirname "$HOST")/autosig.dll" "$(dirname "$HOST")/MAPI32.DLL" "$WORK/"
printf '@"%%~dp0autosig-host.exe" %%*\r\n@echo exit status %%errorlevel%%\r\n' >"$WORK/status.bat"
mkdir "$WORK/examples" && cp -a "$EXAMPLES/store" "$WORK/examples/store"
winpath() { printf 'Z:%s' "${1//\//\\}"; }  # how the Windows build names a path of this machine
# Runs the program through the batch file: its output in $WORK/out and error in $WORK/err
# without the console's carriage returns, "exit status N" as the batch file saw it in $status.
host() {
    last_command="$(printf '%q ' "$@") (autosig-host.exe under Wine)"
    bash "$RUN" --prefix "$PREFIX" "$WORK/status.bat" "$@" </dev/null >"$WORK/wine-out" 2>"$WORK/wine-err"
    tr -d '\r' <"$WORK/wine-out" | grep -v '^exit status ' >"$WORK/out"
    tr -d '\r' <"$WORK/wine-err" >"$WORK/err"
    status=$(tr -d '\r' <"$WORK/wine-out" | grep -o '^exit status -\?[0-9]*$' || echo "no exit status")
    rc=$status
}

# A full disk: a small tmpfs, as root, filled up but for what the row leaves free. The write-back
# fails with the system's reason (Wine's text for ERROR_DISK_FULL), exit 3; the message keeps its
# bytes and no temporary file stays. Room for a part of the body is the case where a write is cut
# short without an error, and only the next one tells why.
FULL="$WORK/full"
mkdir "$FULL"
while IFS='|' read -r name room; do
    if ! mount -t tmpfs -o size=256k tmpfs "$FULL" 2>/dev/null; then
        echo "skip: a write-back on a full disk, $name: no tmpfs can be mounted here (as $(id -un))"
        continue
    fi
    S="$FULL/store"
    cp -a "$EXAMPLES/store" "$S"
    mkdir "$S/Signature/Large"
    head -c 8192 /dev/zero | tr '\0' 'x' >"$S/Signature/Large/Big.txt"
    head -c "$room" /dev/zero >"$FULL/room"
    cat /dev/zero >"$FULL/filler" 2>/dev/null
    rm "$FULL/room"
    sum=$(messages_sum "$S")
    host fire "$S" --folder Large "$S/Inbox/Plain note.txt"
    error="autosig-host fire: $(winpath "$S/Inbox/Plain note.txt"): cannot be written: Disk full"
    check "a write-back on a full disk, $name: exit 3, the system's reason, the message as it was, no temporary file" \
        '[ "$status" = "exit status 3" ] && [ "$(cat "$WORK/err")" = "$error" ] && [ "$(messages_sum "$S")" = "$sum" ] &&
         [ "$(temps "$S")" -eq 0 ] && [ "$(tail -n 1 "$WORK/out")" = "store\\Inbox\\Plain note.txt is unchanged: the action saved it, but it could not be written" ]' \
        'expected the line $error, temporary files $(temps "$S")'
    umount "$FULL"
done <<'CASES'
no room left|0
room for a part of the body|4096
CASES

# Ctrl+C at a known moment. With AUTOSIG_HOST_PAUSE_AT the Windows build says where it is and
# waits there for Ctrl+C, which Wine makes of a SIGINT to the program's process: the console's
# event, on a thread of its own as the system sends it. start_paused_wine POINT ARGS... starts the
# program so and sets $pid to its process once it has paused; finish_wine waits for its end.
start_paused_wine() {
    local point=$1 i p
    shift
    last_command="AUTOSIG_HOST_PAUSE_AT=$point $(printf '%q ' "$@") (autosig-host.exe under Wine, sent Ctrl+C)"
    rm -f "$WORK/wine-out" "$WORK/wine-err"
    AUTOSIG_HOST_PAUSE_AT=$point bash "$RUN" --prefix "$PREFIX" "$WORK/status.bat" "$@" \
        </dev/null >"$WORK/wine-out" 2>"$WORK/wine-err" &
    runner=$!
    pid=
    for i in $(seq 1 1200); do
        if grep -q "^autosig-host: paused at $point " "$WORK/wine-err" 2>/dev/null; then
            for p in /proc/[0-9]*; do
                [ "$(cat "$p/comm" 2>/dev/null)" = autosig-host.ex ] && grep -qF "$WORK/" "$p/cmdline" 2>/dev/null &&
                    pid=${p#/proc/} && return 0
            done
        fi
        kill -0 "$runner" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
finish_wine() {
    wait "$runner"
    tr -d '\r' <"$WORK/wine-out" | grep -v '^exit status ' >"$WORK/out"
    tr -d '\r' <"$WORK/wine-err" >"$WORK/err"
    status=$(tr -d '\r' <"$WORK/wine-out" | grep -o '^exit status -\?[0-9]*$' || echo "no exit status")
    rc=$status
}
control_c="exit status -1073741510"  # 0xC000013A, STATUS_CONTROL_C_EXIT

# A fire: Ctrl+C while the temporary file exists removes it and leaves the message's old bytes;
# after the rename the message has its new bytes, and standard error says it was written. Either
# way the rule, signature and result lines are out (standard output is a file here).
S="$WORK/store"
cp -a "$EXAMPLES/store" "$S"
note="$EXAMPLES/store/Inbox/Plain note.txt"
before=$(cat "$note"; printf x)
new="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
lines=$'rule: Business\nsignature: store\\Signature\\Business\\Formal\nresult: S_OK'
written="autosig-host fire: interrupted, but $(winpath "$S/Inbox/Plain note.txt") was already written: it has the signature"
while read -r point made after said; do
    cp "$note" "$S/Inbox/Plain note.txt"
    seen=none
    start_paused_wine "$point" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 && seen=$(temps "$S") &&
        kill -INT "$pid"
    finish_wine
    actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
    [ "$after" = old ] && want=$before || want=$new
    grep -qxF "$written" "$WORK/err" && told=yes || told=no
    check "Ctrl+C at $point of a fire: ends with STATUS_CONTROL_C_EXIT, the message has its $after bytes, no temporary file, the output's lines out, said written: $said" \
        '[ "$seen" = "$made" ] && [ "$status" = "$control_c" ] && [ "$actual" = "$want" ] && [ "$(temps "$S")" -eq 0 ] &&
         [ "$(cat "$WORK/out")" = "$lines" ] && [ "$told" = "$said" ]' \
        'temporary files at the pause $seen, $status, message $(printf %q "$actual"), temporary files after $(temps "$S"), said written: $told'
done <<'CASES'
temp-file-made 1 old no
temp-file-renamed 0 new yes
CASES

# The demo: Ctrl+C only stops it; it removes its copy (in the prefix's temporary folder, which
# its first line names) and then ends with STATUS_CONTROL_C_EXIT.
while read -r point said; do
    copy= made=no
    if start_paused_wine "$point" demo --examples "$WORK/examples"; then
        copy=$(tr -d '\r' <"$WORK/wine-out" | sed -n 's/^Sample store copied to C:\\\(.*\)\\store$/\1/p' | tr '\\' /)
        [ -n "$copy" ] && copy="$PREFIX/drive_c/$copy" && [ -d "$copy" ] && made=yes
        kill -INT "$pid"
    fi
    finish_wine
    grep -qx 'autosig-host demo: interrupted, but C:\\.*\\store\\Inbox\\[^\\]* was already written: it has the signature' "$WORK/err" &&
        told=yes || told=no
    check "demo: Ctrl+C at $point: the copy is removed, it ends with STATUS_CONTROL_C_EXIT, said written: $said" \
        '[ "$made" = yes ] && [ ! -e "$copy" ] && [ "$status" = "$control_c" ] && [ "$told" = "$said" ]' \
        'the copy "$copy" made at the pause: $made, $([ -e "$copy" ] && echo left || echo gone) at the end, $status, said written: $told'
done <<'CASES'
demo-copied no
temp-file-renamed yes
CASES

finish_tests
