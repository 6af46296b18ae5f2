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
a message that is a symbolic link out of it|$S|$S/Inbox/Link.txt|$S/Inbox/Link: no such message in the store ($S/Inbox/Link.txt is a symbolic link, which is not part of the store)
a folder on the path that is a symbolic link|$S|$S/Inbox/Out/a.txt|$S/Inbox/Out/a.txt: no such message in the store ($S/Inbox/Out is a symbolic link, which is not part of the store)
a top folder that is a symbolic link|$S|$S/Out/a.txt|$S/Out/a.txt: no such message in the store ($S/Out is a symbolic link, which is not part of the store)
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

# A message that cannot be written: as root the directory is made immutable, else read-only.
S=$(fresh denied)
if [ "$(id -u)" = 0 ]; then lock() { chattr "$1" "$2" 2>/dev/null; }; else lock() { [ "$1" = +i ] && chmod a-w "$2" || chmod u+w "$2"; }; fi
if lock +i "$S/Inbox"; then
    sum=$(tree_sum "$S")
    run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
    lock -i "$S/Inbox"
    check "a message that cannot be written: exit 3, error with the path, nothing changed" \
        '[ $rc -eq 3 ] && grep -q "Plain note.txt: cannot be written" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
    check "... and it is not reported as updated" \
        '! grep -q "updated" "$WORK/out" && grep -q "Plain note.txt is unchanged: the action saved it, but it could not be written" "$WORK/out"'
fi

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

# A signal while a fire's temporary file exists: the run ends by that signal, the message keeps
# its old bytes, and the temporary file is gone.
S=$(fresh interrupted)
while read -r sig number; do
    sum=$(tree_sum "$S")
    start_paused temp-file-made "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>"$WORK/err"
    made=none
    wait_stopped $pid && made=$(temps "$S")
    kill -$sig $pid
    finish $pid
    check "SIG$sig during a fire's write-back: ends by SIG$sig, the message whole, nothing left" \
        '[ "$made" = 1 ] && [ "$ended" = "signal $number" ] && [ "$(tree_sum "$S")" = "$sum" ] && [ "$(temps "$S")" -eq 0 ]' \
        'temporary files at the pause $made, ended by $ended, temporary files after $(temps "$S"), stderr $(cat "$WORK/err")'
done <<'CASES'
INT 2
TERM 15
CASES

# A write that fails once the temporary file exists (past the file-size limit, the signal of it
# ignored): exit 3, the message unchanged, the temporary file removed.
S=$(fresh toolarge)
mkdir "$S/Signature/Large"
head -c 8192 /dev/zero | tr '\0' 'x' >"$S/Signature/Large/Big.txt"
sum=$(tree_sum "$S")
run bash -c 'ulimit -f 4; trap "" XFSZ; exec "$@"' limited "$HOST" fire "$S" --folder Large "$S/Inbox/Plain note.txt"
check "a write-back past the file-size limit: exit 3, the message unchanged, no temporary file" \
    '[ $rc -eq 3 ] && grep -q "Plain note.txt: cannot be written: File too large" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ] && [ "$(temps "$S")" -eq 0 ]' \
    'exit $rc, temporary files $(temps "$S"), stderr $(cat "$WORK/err")'

# An interrupted demo removes its copy and then ends by the signal: at the copy, and during a
# fire's write-back.
T="$WORK/tmp"
mkdir -p "$T"
while read -r sig number point; do
    rm -rf "${T:?}"/*
    start_paused "$point" TMPDIR="$T" "$HOST" demo --examples "$EXAMPLES" >"$WORK/out" 2>"$WORK/err"
    copy=
    wait_stopped $pid && copy=$(ls "$T")
    kill -$sig $pid
    finish $pid
    check "demo: SIG$sig at $point: the copy is removed and the run ends by SIG$sig" \
        '[ -n "$copy" ] && [ "$ended" = "signal $number" ] && [ -z "$(ls -A "$T")" ]' \
        'copy at the pause "$copy", ended by $ended, left in TMPDIR "$(ls -A "$T")"'
done <<'CASES'
INT 2 demo-copied
TERM 15 demo-copied
HUP 1 demo-copied
TERM 15 temp-file-made
CASES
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

finish_tests
