#!/usr/bin/env bash
# Command-line tests of autosig-host's write-back and signals: where a message path may lead, every
# way a write-back can fail and what stays, and the signals of a run.
# usage: writeback_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Where a path may lead: nothing outside the store is read as a message or written, whatever the
# path names. The store lies in box/, with files beside it (store.txt, which MESSAGE=STORE would
# name, and a "Plain note.txt" where Inbox/Out/.. leads the system) and above it, and links out.
P="$WORK/paths"
mkdir -p "$P/box/elsewhere"
S=$(fresh paths/box/store)
printf 'above\r\n' >"$P/above.txt"
printf 'beside\r\n' >"$P/box/store.txt"
printf 'beside\r\n' >"$P/box/Plain note.txt"
printf 'elsewhere\r\n' >"$P/box/elsewhere/a.txt"
ln -s store "$P/box/link"
ln -s ../../elsewhere/a.txt "$S/Inbox/Link.txt"
ln -s "Plain note.txt" "$S/Inbox/Alias.txt"
ln -s ../../elsewhere "$S/Inbox/Out"
ln -s ../elsewhere "$S/Out"
ln -s ../../elsewhere "$S/Signature/Linked"
printf 'hidden\r\n' >"$S/Inbox/.txt"  # not a message: what "Inbox/" would lead to as STEM.txt
# The bytes and names of everything beside and above the store, and the store's own.
outside() { (cd "$P" && find . -path ./box/store -prune -o -print | LC_ALL=C sort && find . -path ./box/store -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
inside() { (cd "$S" && find . | LC_ALL=C sort) && tree_sum "$S"; }
outside >"$WORK/outside.before"
inside >"$WORK/inside.before"
while IFS='|' read -r name store message error; do
    run "$HOST" fire "$store" --folder Business "$message" --at 2
    check "a path that leads out of the store, $name: exit 3, its one-line reason, nothing touched" \
        '[ $rc -eq 3 ] && [ "$(cat "$WORK/err")" = "autosig-host fire: $error" ] && [ ! -s "$WORK/out" ] &&
         outside | cmp -s - "$WORK/outside.before" && inside | cmp -s - "$WORK/inside.before"' \
        '$(outside | diff "$WORK/outside.before" - | head -5) $(inside | diff "$WORK/inside.before" - | head -5)'
done <<CASES
the store's own folder, whose .txt lies beside it|$S|$S|$S: not a message of the store $S
the store's own folder, named with a "."|$S|$S/.|$S/.: not a message of the store $S
a file beside the store|$S|$P/box/store.txt|$P/box/store.txt: not a message of the store $S
a ".." that leaves the store|$S|$S/Inbox/../../store.txt|$S/Inbox/../../store.txt: not a message of the store $S
a ".." to the folder above|$S|$S/../../above.txt|$S/../../above.txt: not a message of the store $S
a message that is a symbolic link out of it|$S|$S/Inbox/Link.txt|$S/Inbox/Link.txt: a symbolic link, which the store skips: no message of the store
a message that is a symbolic link to one of the store, named without its extension|$S|$S/Inbox/Alias|$S/Inbox/Alias.txt: a symbolic link, which the store skips: no message of the store
a folder on the path that is a symbolic link|$S|$S/Inbox/Out/a.txt|$S/Inbox/Out/a.txt: no such message in the store ($S/Inbox/Out is a symbolic link, which the store skips)
a top folder that is a symbolic link|$S|$S/Out/a.txt|$S/Out/a.txt: no such message in the store ($S/Out is a symbolic link, which the store skips)
a ".." after a symbolic link, which the system takes beside the store|$S|$S/Inbox/Out/../Plain note.txt|$S/Inbox/Out/../Plain note.txt: not a message of the store $S ($S/Inbox/Out is a symbolic link, so the ".." after it leads to its target's parent)
a folder, named with a trailing slash|$S|$S/Inbox/|$S/Inbox/: not a message: it names a folder
a store whose ".." comes after a symbolic link|$S/Inbox/Out/..|$S/Inbox/Plain note.txt|$S/Inbox/Out/..: not a store: $S/Inbox/Out is a symbolic link, so the ".." after it leads to its target's parent; give the path without it
CASES
run "$HOST" fire "$S" --folder Linked "$S/Inbox/Plain note.txt" --at 2
check "a set that is a symbolic link out of the store is no set: nothing read from it, nothing touched" \
    '[ $rc -eq 0 ] && grep -qxF "no set named \"Linked\" under Signature: the action succeeds and adds nothing." "$WORK/out" &&
     outside | cmp -s - "$WORK/outside.before" && inside | cmp -s - "$WORK/inside.before"'
# The store's folder by another path -- through a link to it, or with a ".." that stays within --
# is the same store, and a message of it is one under any of its spellings; the output names the
# paths as given.
note="$EXAMPLES/store/Inbox/Plain note.txt"
before=$(cat "$note"; printf x)
expected="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
updated=' updated: the signature %s/Signature/Business/Formal.txt was appended to its plain-text body.'
while IFS='|' read -r name store message top; do
    cp "$note" "$S/Inbox/Plain note.txt"
    run "$HOST" fire "$store" --folder Business "$message" --at 2
    actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
    check "$name: the message gets its signature" \
        '[ $rc -eq 0 ] && [ "$actual" = "$expected" ] && grep -qxF "$top/Inbox/Plain note.txt$(printf "$updated" "$top")" "$WORK/out" &&
         outside | cmp -s - "$WORK/outside.before"' \
        '$(outside | diff "$WORK/outside.before" - | head -5)'
done <<CASES
a store given through a symbolic link|$P/box/link|$P/box/link/Inbox/Plain note.txt|link
a store given with a ".." that stays within|$S/Inbox/..|$S/Inbox/Plain note.txt|store
a message given with a ".." that stays within|$S|$S/Signature/../Inbox/Plain note.txt|store
a store given through a link, the message by the store's own path|$P/box/link|$S/Inbox/Plain note.txt|link
a store given by its own path, the message through a link to it|$S|$P/box/link/Inbox/Plain note.txt|store
CASES

# Every way a write-back can fail before the message is replaced: no temporary file can be made
# (the folder immutable as root, read-only otherwise), the rename is refused (the message file
# immutable, as root), the write is cut short (past the file-size limit, with its signal SIGXFSZ
# ignored, and at its default as a login shell leaves it, where it would kill the run; on a full
# file system, a small tmpfs mounted as root). Each: exit 3, the exact reason, the message's old
# bytes and the rest of the store as it was, no temporary file, and the run does not call the
# message updated. A row whose set-up cannot be made here is skipped, and says so.
limited() { bash -c 'ulimit -f 4; trap "" XFSZ; exec "$@"' limited "$@"; }
limited_default() { env --default-signal=XFSZ bash -c 'ulimit -f 4; exec "$@"' limited "$@"; }
FULL="$WORK/full"
mkdir -p "$FULL"
on_full_disk() {  # moves the store to a small tmpfs and fills what is left of it
    mount -t tmpfs -o size=256k tmpfs "$FULL" 2>/dev/null || return 1
    cp -a "$S" "$FULL/store" && rm -rf "$S" && S="$FULL/store"
    cat /dev/zero >"$FULL/filler" 2>/dev/null
    return 0
}
while IFS='|' read -r name root setup undo wrapper reason; do
    S=$(fresh failing)
    mkdir "$S/Signature/Large"
    head -c 8192 /dev/zero | tr '\0' 'x' >"$S/Signature/Large/Big.txt"
    if { [ "$root" = root ] && [ "$(id -u)" != 0 ]; } || { [ "$root" = user ] && [ "$(id -u)" = 0 ]; } || ! eval "$setup" 2>/dev/null; then
        echo "skip: a write-back that fails, $name: cannot be set up here (as $(id -un): $setup)"
        continue
    fi
    sum=$(tree_sum "$S")
    run $wrapper "$HOST" fire "$S" --folder Large "$S/Inbox/Plain note.txt"
    eval "$undo"
    error=$(eval "echo \"autosig-host fire: $reason\"")
    check "a write-back that fails, $name: exit 3, the reason, the message and the store as they were, no temporary file" \
        '[ $rc -eq 3 ] && [ "$(cat "$WORK/err")" = "$error" ] && [ "$(tree_sum "$S")" = "$sum" ] && [ "$(temps "$S")" -eq 0 ] &&
         [ "$(tail -n 1 "$WORK/out")" = "${S##*/}/Inbox/Plain note.txt is unchanged: the action saved it, but it could not be written" ] && ! grep -q updated "$WORK/out"' \
        'the line $error, temporary files $(temps "$S")'
    mountpoint -q "$FULL" && umount "$FULL"
done <<'CASES'
no temporary file can be made (the folder immutable)|root|chattr +i "$S/Inbox"|chattr -i "$S/Inbox"||$S/Inbox/Plain note.txt: cannot be written: $S/Inbox: no temporary file can be made there: Operation not permitted
no temporary file can be made (the folder read-only)|user|chmod a-w "$S/Inbox"|chmod u+w "$S/Inbox"||$S/Inbox/Plain note.txt: cannot be written: $S/Inbox: no temporary file can be made there: Permission denied
the rename refused (the message file immutable)|root|chattr +i "$S/Inbox/Plain note.txt"|chattr -i "$S/Inbox/Plain note.txt"||$S/Inbox/Plain note.txt: cannot be replaced: Operation not permitted
the write cut short past the file-size limit|any|:|:|limited|$S/Inbox/Plain note.txt: cannot be written: File too large
the write cut short past the file-size limit, SIGXFSZ at its default|any|:|:|limited_default|$S/Inbox/Plain note.txt: cannot be written: File too large
the write cut short on a full file system|root|on_full_disk|:||$S/Inbox/Plain note.txt: cannot be written: No space left on device
CASES

# SIGTERM while a large body is written back: the temporary file goes, the message is old or new.
S=$(fresh signal)
mkdir "$S/Signature/Large"
head -c $((64 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$S/Signature/Large/Big.txt"
old=$(stat -c %s "$S/Inbox/Plain note.txt")
caught=0
for attempt in 1 2 3 4 5 6; do
    cp "$EXAMPLES/store/Inbox/Plain note.txt" "$S/Inbox/Plain note.txt"
    last_command="$HOST fire $S --folder Large $S/Inbox/Plain note.txt (in the background, sent SIGTERM)"
    "$HOST" fire "$S" --folder Large "$S/Inbox/Plain note.txt" >/dev/null 2>&1 &
    pid=$!
    while kill -0 $pid 2>/dev/null && ! compgen -G "$S/Inbox/.autosig-*" >/dev/null; do :; done
    if kill -TERM $pid 2>/dev/null; then caught=$((caught + 1)); fi
    wait $pid
    size=$(stat -c %s "$S/Inbox/Plain note.txt")
    [ "$(temps "$S")" -eq 0 ] && { [ "$size" -eq "$old" ] || [ "$size" -eq $((old + 8 + 64 * 1024 * 1024)) ]; } || break
    [ $caught -ge 2 ] && break
done
check "SIGTERM during a large fire leaves no temporary file and no half message" '[ $caught -ge 1 ] && [ "$(temps "$S")" -eq 0 ] && { [ "$size" -eq "$old" ] || [ "$size" -eq $((old + 8 + 64 * 1024 * 1024)) ]; }'
rm -rf "$S"

# The temporary file is on the disk before it takes the message's place: after its last write, an
# fsync (or fdatasync) of its descriptor, and only then the rename onto the message. strace watches
# the system calls; under the address sanitizer (AUTOSIG_HOST_SANITIZED, set by the asan build)
# the run cannot be traced (its leak check traces the process itself), so there it is skipped.
# Prints "ok", or what it found instead.
flushed_before_rename() {
    python3 - "$1" "$2" <<'EOF'
import re, sys
lines = open(sys.argv[1], errors="replace").read().splitlines()
message = sys.argv[2]
renames = []
for i, line in enumerate(lines):
    m = re.search(r'\brename(?:at2?)?\((?:\w+<[^>]*>, )?"([^"]+)", (?:\w+<[^>]*>, )?"([^"]+)"', line)
    if m and m.group(2) == message and line.endswith("= 0"):
        renames.append((i, m.group(1)))
if len(renames) != 1:
    sys.exit(print("expected one rename onto %s, found %d" % (message, len(renames))))
at, temp = renames[0]
on_temp = re.compile(r'\b(write|pwrite64|writev|fsync|fdatasync)\((\d+)<' + re.escape(temp) + r'>')
calls = [(i, m.group(1), m.group(2)) for i, line in enumerate(lines[:at]) for m in [on_temp.search(line)] if m]
writes = [c for c in calls if "write" in c[1]]
if not writes:
    sys.exit(print("no write to %s before its rename" % temp))
last, _, fd = writes[-1]
if not any(i > last and name in ("fsync", "fdatasync") and f == fd and lines[i].endswith("= 0") for i, name, f in calls):
    sys.exit(print("no fsync of %s (descriptor %s) between its last write and its rename; its calls: %s" %
                   (temp, fd, "; ".join(lines[i] for i, _, _ in calls) + "; " + lines[at])))
print("ok")
EOF
}
if [ -n "${AUTOSIG_HOST_SANITIZED:-}" ]; then
    echo "skip: the temporary file flushed before the rename: not traced under the address sanitizer"
else
    S=$(fresh flushed)
    run strace -f -qq -y -o "$WORK/trace" -e trace=write,pwrite64,writev,fsync,fdatasync,rename,renameat,renameat2 \
        "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
    order=$(flushed_before_rename "$WORK/trace" "$S/Inbox/Plain note.txt" 2>&1)
    check "the temporary file is flushed after its last write and before it is renamed onto the message" \
        '[ $rc -eq 0 ] && [ "$order" = ok ]' '$order'
fi

# A signal at a known moment of a fire's write-back: while its temporary file exists, or just after
# it took the message's place. A handled signal ends the run by that signal and removes the
# temporary file, also when it comes twice while the run is stopped; SIGKILL leaves the file
# behind (check names it). The message is whole either way: its old bytes before the rename, its
# complete new ones after it. Standard output, a file here, has the rule, signature and result
# lines, which are out before the write-back; a handled signal after the rename says on standard
# error that the message was written ("said"), so that nobody fires again for want of the output.
S=$(fresh interrupted)
note="$EXAMPLES/store/Inbox/Plain note.txt"
before=$(cat "$note"; printf x)
new="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
lines=$'rule: Business\nsignature: interrupted/Signature/Business/Formal\nresult: S_OK'
written="autosig-host fire: interrupted, but $S/Inbox/Plain note.txt was already written: it has the signature"
while read -r number point made after left said sigs; do
    cp "$note" "$S/Inbox/Plain note.txt"
    rm -f "$S"/Inbox/.autosig-*
    start_paused "$point" "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>"$WORK/err"
    seen=none
    wait_stopped $pid && seen=$(temps "$S")
    for sig in $sigs; do kill -$sig $pid; done
    finish $pid
    actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
    [ "$after" = old ] && want=$before || want=$new
    grep -qxF "$written" "$WORK/err" && told=yes || told=no
    check "SIG${sigs// / and SIG} at $point of a fire: ends by signal $number, the message has its $after bytes, $left temporary file(s) left, the output's lines out, said written: $said" \
        '[ "$seen" = "$made" ] && [ "$ended" = "signal $number" ] && [ "$actual" = "$want" ] && [ "$(temps "$S")" -eq "$left" ] &&
         [ "$(cat "$WORK/out")" = "$lines" ] && [ "$told" = "$said" ]' \
        'temporary files at the pause $seen, ended by $ended, message $(printf %q "$actual"), temporary files after $(temps "$S"), said written: $told'
done <<'CASES'
2 temp-file-made 1 old 0 no INT
15 temp-file-made 1 old 0 no TERM
1 temp-file-made 1 old 0 no HUP
2 temp-file-made 1 old 0 no INT INT
15 temp-file-made 1 old 0 no TERM TERM
9 temp-file-made 1 old 1 no KILL
2 temp-file-renamed 0 new 0 yes INT
15 temp-file-renamed 0 new 0 yes TERM
1 temp-file-renamed 0 new 0 yes HUP
9 temp-file-renamed 0 new 0 no KILL
CASES
rm -f "$S"/Inbox/.autosig-*

# An interrupted demo removes its copy and then ends by the signal: at the copy, during a fire's
# write-back, and as it removes the copy; also when the signal comes twice while it is stopped.
# One that comes after a fire's new copy replaced its message ("said") says so on standard error,
# with the fire's lines on standard output (a file here).
T="$WORK/tmp"
mkdir -p "$T"
while read -r sig number point said times; do
    rm -rf "${T:?}"/*
    start_paused "$point" TMPDIR="$T" "$HOST" demo --examples "$EXAMPLES" >"$WORK/out" 2>"$WORK/err"
    copy=
    wait_stopped $pid && copy=$(ls "$T")
    for i in $(seq 1 "${times:-1}"); do kill -$sig $pid; done
    finish $pid
    told=no
    grep -qx "autosig-host demo: interrupted, but $T/$copy/store/Inbox/[^/]* was already written: it has the signature" "$WORK/err" &&
        grep -qx "result: S_OK" "$WORK/out" && told=yes
    check "demo: SIG$sig ${times:-1} time(s) at $point: the copy is removed and the run ends by SIG$sig, said written: $said" \
        '[ -n "$copy" ] && [ "$ended" = "signal $number" ] && [ -z "$(ls -A "$T")" ] && [ "$told" = "$said" ]' \
        'copy at the pause "$copy", ended by $ended, left in TMPDIR "$(ls -A "$T")", said written: $told'
done <<'CASES'
INT 2 demo-copied no
TERM 15 demo-copied no
HUP 1 demo-copied no
TERM 15 temp-file-made no
INT 2 demo-copied no 2
HUP 1 temp-file-made no 2
TERM 15 temp-file-renamed yes
TERM 15 temp-file-renamed yes 2
TERM 15 demo-removing no 2
CASES
# A signal that comes once the demo has removed its copy, as it is about to exit, still ends it.
rm -rf "${T:?}"/*
start_paused demo-ended TMPDIR="$T" "$HOST" demo --examples "$EXAMPLES" >"$WORK/out" 2>"$WORK/err"
wait_stopped $pid
kill -TERM $pid
finish $pid
check "demo: SIGTERM after the copy is removed, as the demo is about to exit: it ends by SIGTERM, not with exit 0" \
    '[ "$ended" = "signal 15" ] && grep -q "^The copy in $T/.* is removed" "$WORK/out" && [ -z "$(ls -A "$T")" ]' \
    'ended by $ended, left in TMPDIR "$(ls -A "$T")"'
# demo | head -1: once the reader has gone, the next write raises SIGPIPE.
rm -rf "${T:?}"/* "$WORK/fifo"
mkfifo "$WORK/fifo"
head -n 1 <"$WORK/fifo" >"$WORK/first" &
reader=$!
start_paused demo-copied TMPDIR="$T" "$HOST" demo --examples "$EXAMPLES" >"$WORK/fifo" 2>"$WORK/err"
wait_stopped $pid
wait $reader
finish $pid
check "demo | head -1: the copy is removed and the run ends by SIGPIPE" \
    '[ "$ended" = "signal 13" ] && grep -q "^Sample store copied to $T/" "$WORK/first" && [ -z "$(ls -A "$T")" ]' \
    'ended by $ended, first line $(cat "$WORK/first"), left in TMPDIR "$(ls -A "$T")"'

# Signals the caller set: a run started with a signal ignored (nohup ignores SIGHUP, a shell's
# background job SIGINT) keeps it ignored, and goes on to its end however often it comes.
while read -r sig point; do
    rm -rf "${T:?}"/*
    start_paused "$point" TMPDIR="$T" env --ignore-signal=$sig "$HOST" demo --examples "$EXAMPLES" --at 2 >"$WORK/out" 2>"$WORK/err"
    wait_stopped $pid
    kill -$sig $pid
    kill -$sig $pid
    finish $pid
    check "demo started with SIG$sig ignored, sent it twice at $point: every fire done, exit 0, the copy removed" \
        '[ "$ended" = "exit 0" ] && [ "$(grep -c "^=== fire on" "$WORK/out")" -eq 4 ] && grep -q "^The copy in $T/.* is removed" "$WORK/out" && [ -z "$(ls -A "$T")" ]' \
        'ended by $ended, $(grep -c "^=== fire on" "$WORK/out") fires, left in TMPDIR "$(ls -A "$T")"'
done <<'CASES'
HUP demo-copied
HUP temp-file-made
INT temp-file-made
CASES
S=$(fresh ignored)
start_paused temp-file-made env --ignore-signal=HUP "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>"$WORK/err"
wait_stopped $pid
kill -HUP $pid
finish $pid
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
check "fire started with SIGHUP ignored, sent it with its temporary file made: exit 0, the message signed, nothing left" \
    '[ "$ended" = "exit 0" ] && [ "$actual" = "$new" ] && [ "$(temps "$S")" -eq 0 ]' \
    'ended by $ended, message $(printf %q "$actual"), temporary files $(temps "$S")'

finish_tests
