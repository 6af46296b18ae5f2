#!/usr/bin/env bash
# Command-line tests of autosig-host on temporary copies of the sample store.
# usage: cli_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# configure: the sorted list, a choice, a cancel, an out-of-range choice.
S=$(fresh configure)
out=$("$HOST" configure "$S" --choose 1 2>/dev/null); rc=$?
check "configure --choose 1 prints the first set of the sorted list" '[ $rc -eq 0 ] && [ "$out" = "Business" ]'
out=$("$HOST" configure "$S" --choose 3 2>/dev/null)
check "configure --choose 3 prints the third set" '[ "$out" = "Personal" ]'
out=$(printf '2\n' | "$HOST" configure "$S" 2>"$WORK/err"); rc=$?
check "configure on the terminal: a number chooses" '[ $rc -eq 0 ] && [ "$out" = "Fun" ]'
check "configure on the terminal shows the numbered sorted list" 'grep -q "1. Business" "$WORK/err" && grep -q "3. Personal" "$WORK/err"'
out=$(printf '\n' | "$HOST" configure "$S" 2>/dev/null); rc=$?
check "configure on the terminal: a blank line cancels" '[ $rc -eq 1 ] && [ -z "$out" ]'
"$HOST" configure "$S" --choose 4 >/dev/null 2>"$WORK/err"; rc=$?
check "configure --choose past the list is a usage error and says why" '[ $rc -eq 2 ] && grep -q "configure: --choose 4: the list has 3 entries" "$WORK/err"' 'rc $rc, $(cat "$WORK/err")'

# fire: plain and HTML targets with a fixed clock. At 2 seconds the draw picks position 1 of 3
# (Formal), at 6 position 2 (Letterhead, which carries an <html> marker), at 0 position 3 (Short).
S=$(fresh fire)
before=$(cat "$S/Inbox/Plain note.txt"; printf x)
"$HOST" fire "$S" --folder business "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>&1; rc=$?
expected="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
check "fire on a plain target appends separator and signature byte for byte" '[ $rc -eq 0 ] && [ "$actual" = "${expected%x}x" ]'
check "fire names the signature, the result and the display text" 'grep -q "signature: fire/Signature/Business/Formal" "$WORK/out" && grep -q "result: S_OK" "$WORK/out" && grep -q "rule: business" "$WORK/out"'
check "fire says in one sentence what it appended" 'grep -qx "fire/Inbox/Plain note.txt updated: the signature fire/Signature/Business/Formal.txt was appended to its plain-text body." "$WORK/out"'

before=$(cat "$S/Inbox/HTML note.html"; printf x)
"$HOST" fire "$S" --folder Business "$S/Inbox/HTML note.html" --at 0 >/dev/null 2>&1; rc=$?
actual=$(cat "$S/Inbox/HTML note.html"; printf x)
expected="${before%x}<HTML><BR>----<BR></HTML>Alex Sample<BR>Sample & Partners Ltd.<BR>x"
check "fire on an HTML target converts line feeds of a plain signature" '[ $rc -eq 0 ] && [ "$actual" = "$expected" ]'

S=$(fresh marker)
before=$(cat "$S/Inbox/HTML note.html"; printf x)
"$HOST" fire "$S" --folder Business "$S/Inbox/HTML note.html" --at 6 >/dev/null 2>&1
actual=$(cat "$S/Inbox/HTML note.html"; printf x)
expected="${before%x}<HTML><BR>----<BR></HTML>$(cat "$S/Signature/Business/Letterhead.txt"; printf x)"
check "fire with a marked signature copies it unchanged" '[ "$actual" = "$expected" ]'

S=$(fresh both)
"$HOST" fire "$S" --folder Fun "$S/Inbox/Both bodies" --at 5 >/dev/null 2>&1
check "a message with both bodies gets the signature in its HTML body only" \
    'cmp -s "$S/Inbox/Both bodies.txt" "$EXAMPLES/store/Inbox/Both bodies.txt" && ! cmp -s "$S/Inbox/Both bodies.html" "$EXAMPLES/store/Inbox/Both bodies.html"'

S=$(fresh nobody)
sum=$(tree_sum "$S")
"$HOST" fire "$S" --folder Fun "$S/Inbox/No body.msg" --at 5 >"$WORK/out" 2>&1; rc=$?
check "fire on a message without a body: MAPI_E_NOT_FOUND, its sentence, nothing written" \
    '[ $rc -eq 1 ] && grep -q "result: MAPI_E_NOT_FOUND" "$WORK/out" && grep -qx "the message has no body: nothing to append to." "$WORK/out" && [ "$(tree_sum "$S")" = "$sum" ]'

# The preview is the action: names the action finds nothing under still run it, and say why.
S=$(fresh nothing)
sum=$(tree_sum "$S")
while IFS='|' read -r name folder setup sentence; do
    (cd "$S" && eval "$setup")
    sum=$(tree_sum "$S")
    "$HOST" fire "$S" --folder "$folder" "$S/Inbox/Plain note.txt" >"$WORK/out" 2>&1; rc=$?
    check "fire $name: the action succeeds, adds nothing, and says why" \
        '[ $rc -eq 0 ] && grep -q "result: S_" "$WORK/out" && grep -qxF "$sentence" "$WORK/out" && [ "$(tree_sum "$S")" = "$sum" ]'
done <<'CASES'
on a set that does not exist|Nope|:|no set named "Nope" under Signature: the action succeeds and adds nothing.
on an empty set|Empty|mkdir Signature/Empty|the set "Empty" holds no signature: the action succeeds and adds nothing.
without a Signature folder|Business|mv Signature Signatures|no "Signature" folder at the top of the store: the action succeeds and adds nothing.
CASES

S=$(fresh dry)
sum=$(tree_sum "$S")
out=$("$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 --dry-run 2>&1); rc=$?
check "a dry run prints the new body and writes nothing" \
    '[ $rc -eq 0 ] && [ "$(tree_sum "$S")" = "$sum" ] && printf "%s" "$out" | grep -q "Sample & Partners Ltd."'
check "a dry run leaves no temporary file" '[ -z "$(find "$S" -name ".*.tmp")" ]'

# Writing back: leftovers of a killed run are found, named by check and removed by the next fire
# beside them; a name as long as the file system allows still gets its new body.
S=$(fresh leftovers)
: > "$S/Inbox/.autosig-AAAAAA"
touch -d '2 minutes ago' "$S/Inbox/.autosig-AAAAAA"
"$HOST" check "$S" >"$WORK/out" 2>&1; rc=$?
check "check names a leftover temporary file" '[ $rc -eq 1 ] && grep -qx "$S/Inbox/.autosig-AAAAAA: a temporary file left by an interrupted fire; remove it" "$WORK/out"'
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>"$WORK/err"; rc=$?
check "a fire removes the leftover beside its message and says so" \
    '[ $rc -eq 0 ] && grep -q "Alex Sample" "$S/Inbox/Plain note.txt" && [ "$(temps "$S")" -eq 0 ] && grep -q "Inbox/.autosig-AAAAAA: left by an interrupted run, removed" "$WORK/err"'
"$HOST" check "$S" >"$WORK/out" 2>&1; rc=$?
check "after it, check finds nothing" '[ $rc -eq 0 ] && ! grep -v ": note: " "$WORK/out"' 'rc $rc, $(cat "$WORK/out")'
# Only the program's own names are taken for its files, and one written in the last minute may be
# another run's (one that took a folder inside the store for its top): both are left alone.
printf 'my notes' > "$S/Inbox/.autosig-notes.txt"
: > "$S/Inbox/.autosig-BBBBBB"
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>"$WORK/err"; rc=$?
check "a fire leaves a file of the user's and a fresh temporary file alone" \
    '[ $rc -eq 0 ] && [ "$(cat "$S/Inbox/.autosig-notes.txt")" = "my notes" ] && [ -f "$S/Inbox/.autosig-BBBBBB" ] && grep -q "Inbox/.autosig-BBBBBB: a temporary file written in the last minute, perhaps by another run; left alone" "$WORK/err" && ! grep -q "autosig-notes" "$WORK/err"'
rm -f "$S/Inbox/.autosig-BBBBBB"
long=$(printf 'm%.0s' $(seq 1 251))
printf 'Hi\r\n' > "$S/Inbox/$long.txt"
"$HOST" fire "$S" --folder Business "$S/Inbox/$long.txt" --at 2 >/dev/null 2>&1; rc=$?
check "a message whose file name is 255 bytes long is written" '[ $rc -eq 0 ] && grep -q "Alex Sample" "$S/Inbox/$long.txt"'

# A file its owner may not write is a message the user may not modify: the action refuses it.
S=$(fresh readonly)
chmod a-w "$S/Inbox/Plain note.txt"
sum=$(tree_sum "$S")
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>"$WORK/err"; rc=$?
check "a read-only target: E_ACCESSDENIED, its two boxes, its sentence, nothing written" \
    '[ $rc -eq 1 ] && grep -q "result: E_ACCESSDENIED" "$WORK/out" && grep -q "^the message may not be modified" "$WORK/out" && [ "$(cat "$WORK/err")" = "$(printf "Error: Failed to open write Object\nError: Failed to open Prop Object")" ] && [ "$(tree_sum "$S")" = "$sum" ]'
chmod u+w "$S/Inbox/Plain note.txt"
chmod a-w "$S/Signature/Personal/Cheers.txt" "$S/Signature/Personal/Soon.txt"
"$HOST" fire "$S" --folder Personal "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>"$WORK/err"; rc=$?
check "a read-only signature: refused with its two boxes and its sentence" \
    '[ $rc -eq 1 ] && grep -q "^the signature readonly/Signature/Personal/.*.txt may not be modified" "$WORK/out" && [ "$(cat "$WORK/err")" = "$(printf "Error: Failed to open write Object 1\nError: Failed to open Prop Object 1")" ] && [ "$(tree_sum "$S")" = "$sum" ]'
chmod u+w "$S/Signature/Personal/Cheers.txt" "$S/Signature/Personal/Soon.txt"

# The signature named is the one appended, also when one name begins another. At 1 second the
# draw picks position 2 of 2.
S=$(fresh names)
mkdir -p "$S/Signature/Twins"
printf 'first' > "$S/Signature/Twins/A.txt"
printf 'second' > "$S/Signature/Twins/A B.txt"
"$HOST" fire "$S" --folder Twins "$S/Inbox/Plain note.txt" --at 1 >"$WORK/out" 2>&1
check "the signature named is the one appended" 'grep -q "signature: names/Signature/Twins/A B$" "$WORK/out" && grep -q "second$" "$S/Inbox/Plain note.txt"'

# Could not run (exit 3): a clear error with the path, nothing written.
S=$(fresh badinput)
sum=$(tree_sum "$S")
long=$(printf 'x%.0s' $(seq 1 300))
while IFS='|' read -r name text args; do
    eval "set -- $args"
    "$HOST" "$@" >/dev/null 2>"$WORK/err"; rc=$?
    check "exit 3: $name" '[ $rc -eq 3 ] && grep -qF -- "$text" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
done <<CASES
a missing store|$WORK/nowhere: no such store|fire "$WORK/nowhere" --folder Fun "$WORK/nowhere/a.txt"
a missing store to check|$WORK/nowhere: no such store|check "$WORK/nowhere"
a missing store to configure|$WORK/nowhere: no such store|configure "$WORK/nowhere" --choose 1
a store that is a file|not a store|check "$S/Inbox/Plain note.txt"
a message outside the store|not a message of the store|fire "$S" --folder Fun "$EXAMPLES/store/Inbox/Plain note.txt"
a message that does not exist|no such message|fire "$S" --folder Fun "$S/Inbox/Nothing.txt"
a name too long for the platform|$long|fire "$S" --folder Fun "$S/Inbox/$long.txt"
samples that are not there|$WORK/none/store: no sample store there|demo --examples "$WORK/none"
CASES
chmod -R go+rX "$S"
chmod a-r "$S/Signature/Fun/Rule.txt"
as_user "$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt" >/dev/null 2>"$WORK/err"; rc=$?
check "exit 3: an unreadable signature of the set named" '[ $rc -eq 3 ] && grep -q "Rule.txt: cannot be read" "$WORK/err"'
as_user "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --dry-run >/dev/null 2>&1; rc=$?
check "an unreadable file of another set does not stop a fire" '[ $rc -eq 0 ]'
chmod u+r "$S/Signature/Fun/Rule.txt"

# Usage errors (exit 2): the exact reason, one line.
while IFS='|' read -r reason args; do
    eval "set -- $args"
    "$HOST" "$@" >/dev/null 2>"$WORK/err"; rc=$?
    check "usage: $reason" '[ $rc -eq 2 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qF -- "$reason" "$WORK/err"'
done <<CASES
no command given|
unknown command "bogus"|bogus
fire: extra argument "extra" (fire takes one STORE and one MESSAGE)|fire "$S" --folder X "$S/Inbox/Plain note.txt" extra
fire: MESSAGE missing (after STORE $S)|fire "$S" --folder X
fire: STORE and MESSAGE missing|fire --folder X
fire: --folder NAME missing|fire "$S" "$S/Inbox/Plain note.txt"
fire: --folder needs a name|fire "$S" "$S/Inbox/Plain note.txt" --folder
fire: --folder given twice|fire "$S" --folder Fun --folder Business "$S/Inbox/Plain note.txt"
fire: STORE is empty|fire "" --folder Fun "$S/Inbox/Plain note.txt"
fire: --at 1.5: not whole seconds|fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --at 1.5
fire: --wait needs a number of seconds|fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --wait
fire: unknown option --dryrun|fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --dryrun
check: STORE missing|check
check: extra argument "more" (check takes one STORE)|check "$S" more
check: unknown option --all|check "$S" --all
configure: --choose x: not an entry number|configure "$S" --choose x
configure: extra argument "more" (configure takes one STORE)|configure "$S" more
demo: extra argument "now" (demo takes options only)|demo now
CASES
for c in configure fire check demo; do
    "$HOST" $c --help >"$WORK/out" 2>&1; rc=$?
    check "$c --help shows its usage and the exit codes" '[ $rc -eq 0 ] && grep -q "usage: autosig-host $c" "$WORK/out" && grep -q "3  could not run" "$WORK/out"'
done

# Runs at once on one store take turns: every run that says "updated" has its separator in the
# file, and runs on different messages of one folder all succeed.
S=$(fresh parallel)
for i in $(seq 1 20); do "$HOST" fire "$S" --folder Personal "$S/Inbox/Plain note.txt" >"$WORK/run$i" 2>&1 & done
wait
updated=$(cat "$WORK"/run* | grep -c "Plain note.txt updated:")
separators=$(grep -c -- "^----"$'\r'"\?$" "$S/Inbox/Plain note.txt")
check "20 fires on one message: 20 updated, 20 separators in the file" '[ "$updated" -eq 20 ] && [ "$separators" -eq 20 ] && [ "$(temps "$S")" -eq 0 ]'
rm -f "$WORK"/run*
for i in $(seq 1 20); do printf 'Note %s\r\n' "$i" >"$S/Inbox/n$i.txt"; done
for i in $(seq 1 20); do ( "$HOST" fire "$S" --folder Personal "$S/Inbox/n$i.txt" >"$WORK/run$i" 2>&1; echo $? >>"$WORK/rcs" ) & done
wait
signed=$(for i in $(seq 1 20); do grep -c -- "^----" "$S/Inbox/n$i.txt"; done | grep -c '^1$')
check "20 fires on 20 messages of one folder: all succeed, each message signed once" \
    '[ "$(grep -c "^0$" "$WORK/rcs")" -eq 20 ] && [ "$signed" -eq 20 ] && ! grep -q "No such file" "$WORK"/run*'
rm -f "$WORK"/run* "$WORK/rcs"

# A run that holds the store makes another wait, for as long as --wait allows.
S=$(fresh busy)
sum=$(tree_sum "$S")
flock "$S" sleep 3 &
holder=$!
sleep 0.3
"$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --wait 0 >/dev/null 2>"$WORK/err"; rc=$?
check "a busy store: exit 3, the store is busy, nothing written" '[ $rc -eq 3 ] && grep -q "the store is busy" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
"$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --wait 20 >/dev/null 2>&1; rc=$?
check "a run waits for the store to be free" '[ $rc -eq 0 ] && ! kill -0 $holder 2>/dev/null && [ "$(tree_sum "$S")" != "$sum" ]'
wait

# Files of the user's whose names start like the program's temporary files, in the shapes of
# this version's names and of older ones, are neither listed as leftovers nor removed, however old.
S=$(fresh userfiles)
userfiles=(.autosig-notes2024 .autosig-notes.txt .autosig-12345 .autosig-1234567 .autosig-ab_cd .autosig-ABCDEF.bak
    .autosig- ".Plain note.txt.autosig-1.tmp" .autosig-AB.tmp)
for f in "${userfiles[@]}"; do printf 'mine: %s' "$f" >"$S/Inbox/$f"; touch -d '2 minutes ago' "$S/Inbox/$f"; done
"$HOST" check "$S" >"$WORK/out" 2>&1; rc=$?
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>"$WORK/err"; rcFire=$?
kept=0
for f in "${userfiles[@]}"; do [ "$(cat "$S/Inbox/$f" 2>/dev/null)" = "mine: $f" ] && kept=$((kept + 1)); done
check "files of the user's named .autosig-... are not leftovers: check and fire leave them alone" \
    '[ $rc -eq 0 ] && ! grep -q "temporary file" "$WORK/out" && [ $rcFire -eq 0 ] && [ ! -s "$WORK/err" ] && [ $kept -eq ${#userfiles[@]} ]' \
    'check exit $rc: $(cat "$WORK/out"); fire exit $rcFire: $(cat "$WORK/err"); $kept of ${#userfiles[@]} kept'

# A rewrite keeps the file's mode, and its owner and group where this user may give them.
S=$(fresh owner)
chmod 640 "$S/Inbox/Plain note.txt"
if [ "$(id -u)" = 0 ]; then chown 1234:5678 "$S/Inbox/Plain note.txt"; fi
before=$(stat -c '%u:%g %a' "$S/Inbox/Plain note.txt")
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>&1; rc=$?
check "a rewrite keeps mode, owner and group" '[ $rc -eq 0 ] && [ "$(stat -c "%u:%g %a" "$S/Inbox/Plain note.txt")" = "$before" ] && grep -q "Alex Sample" "$S/Inbox/Plain note.txt"'

# check: the samples are clean; a store for each finding gets that one finding, with its path.
"$HOST" check "$EXAMPLES/store" >"$WORK/out" 2>&1; rc=$?
check "check finds nothing in the samples, and notes the HTML signature" \
    '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "$EXAMPLES/store/Signature/Business/Letterhead.txt: note: an HTML signature (<html> or <HTML> in its first 200 bytes): a message with an HTML body gets it as HTML, one with only a plain-text body gets its tags as text; use this set in rules on HTML messages" ]' \
    'rc $rc, $(cat "$WORK/out")'
n260=$(printf 'N%.0s' $(seq 1 260))
while IFS='|' read -r name setup expected; do
    F="$WORK/finding"
    rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
    chmod -R go+rX "$F"
    (cd "$F" && eval "$setup") 2>/dev/null || continue  # a name the file system does not take
    as_user "$HOST" check "$F" >"$WORK/out" 2>"$WORK/err"; rc=$?
    check "check: $name" '[ $rc -eq 1 ] && [ "$(wc -l <"$WORK/out")" -eq 1 ] && grep -q -- "^$F$expected" "$WORK/out"'
done <<'CASES'
no Signature folder|mv Signature Sigs|: no "Signature" folder at the top of the store
a Signature folder without sets|rm -r Signature/Sales|/Signature: no signature sets
an empty set|mkdir Signature/Empty|/Signature/Empty: an empty set
a set name too long to be chosen|mkdir "Signature/$n260" && echo x >"Signature/$n260/a.txt"|/Signature/N*: the set's name has 260 characters; at most 259 can be chosen
a read-only signature|chmod a-w Signature/Sales/a.txt|/Signature/Sales/a.txt: read-only: the action opens signatures for modification
an unreadable signature|chmod a-r Signature/Sales/a.txt|/Signature/Sales/a.txt: cannot be read
an unreadable folder, past which check goes on|mkdir Inbox/Locked && chmod 700 Inbox/Locked && chown 0:0 Inbox/Locked && [ "$(id -u)" = 0 ]|/Inbox/Locked: cannot be listed
an extension in capitals|touch Inbox/Hello.TXT|/Inbox/Hello.TXT: not a message: the store takes the extension in small letters only; rename it to Hello.txt
a symbolically linked set|ln -s Sales Signature/Linked|/Signature/Linked: a symbolic link, which the store skips
a signature directly in Signature|touch Signature/Loose.txt|/Signature/Loose.txt: a message directly in the Signature folder is never used
a folder inside a set|mkdir Signature/Sales/Old && touch Signature/Sales/Old/b.txt && rm Signature/Sales/Old/b.txt|/Signature/Sales/Old: a folder inside a set is never used
a .msg file with content|printf 'text' >Inbox/Note.msg|/Inbox/Note.msg: a .msg file stands for a message without a body
a file in a set that is no signature|touch Signature/Sales/notes.doc|/Signature/Sales/notes.doc: not a signature
a leftover temporary file|touch Signature/Sales/.autosig-Q1w2E3|/Signature/Sales/.autosig-Q1w2E3: a temporary file left by an interrupted fire
two sets differing in letter case|mkdir Signature/sales && echo x >Signature/sales/b.txt|/Signature/sales: a signature set whose name differs from .*Signature/Sales only in letter case
a second Signature folder|mkdir -p signature/X && echo x >signature/X/a.txt|/signature: a second "Signature" folder
a signature without a plain-text body|mv Signature/Sales/a.txt Signature/Sales/a.html|/Signature/Sales/a.html: a signature without a plain-text body
an empty signature|: >Signature/Sales/a.txt|/Signature/Sales/a.txt: an empty signature: a fire that picks it appends only the separator line
HTML with attributes but no marker|printf '<html lang="de"><p>Hi</p>\n</html>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither <html> nor <HTML> in its first 200 bytes, so a message with an HTML body gets its line feeds as "<BR>"
a doctype without marker|printf '<!DocType HTML>\n<p>Hi</p>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker in another letter case|printf '<Html>Hi\n</Html>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker in another letter case, in a code page 1252 body|printf '<Html>Gr\xfc\xdfe\n</Html>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker past the first 200 bytes|{ printf '<!doctype html>%185s<html>' ''; echo Hi; } >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
CASES
# A signature with an exact marker in its first 200 bytes is HTML as the action sees it: a note,
# which leaves the exit status 0.
while IFS='|' read -r name content; do
    F="$WORK/finding"
    rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf "$content" >"$F/Signature/Sales/a.txt"
    "$HOST" check "$F" >"$WORK/out" 2>"$WORK/err"; rc=$?
    check "check notes an HTML signature: $name" \
        '[ $rc -eq 0 ] && [ "$(wc -l <"$WORK/out")" -eq 1 ] && grep -q "^$F/Signature/Sales/a.txt: note: an HTML signature" "$WORK/out"' \
        'rc $rc, $(cat "$WORK/out")'
done <<'CASES'
<html> at the start|<html><b>Alex</b>\n</html>
<HTML> ending at byte 200|%194s<HTML>\nAlex
<html> beside a near-marker|<!DOCTYPE html><html lang="de">\n<html>Alex</html>
CASES
F="$WORK/finding"
rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Signature/Zed" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
printf 'x' >"$F/Inbox/A.txt"
chmod -R go+rX "$F"
chmod a-r "$F/Inbox/A.txt"
as_user "$HOST" check "$F" >"$WORK/out" 2>&1; rc=$?
check "check goes on past a file it cannot read" \
    '[ $rc -eq 1 ] && grep -q "^$F/Inbox/A.txt: cannot be read" "$WORK/out" && grep -q "^$F/Signature/Zed: an empty set" "$WORK/out"'
F="$WORK/finding"
rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
: >"$F/Signature/Sales/.autosig-Q1w2E3"
flock "$F" sleep 2 &
sleep 0.3
"$HOST" check "$F" >"$WORK/out" 2>"$WORK/err"; rc=$?
check "check while a fire holds the store: its temporary files are not judged" '[ $rc -eq 0 ] && [ ! -s "$WORK/out" ] && grep -q "another run holds the store" "$WORK/err"'
wait
# The draw reaches positions 1 to 32768: a set of exactly that many is fine, one more is not.
B="$WORK/many"; mkdir -p "$B/Signature/Many"
(cd "$B/Signature/Many" && for i in $(seq 1 32768); do echo "Signature $i" >"s$i.txt"; done)
"$HOST" check "$B" >"$WORK/out" 2>&1; rc=$?
check "check: a set of exactly 32768 signatures is no finding" '[ $rc -eq 0 ] && [ ! -s "$WORK/out" ]' 'rc $rc, $(head -3 "$WORK/out")'
echo "one more" >"$B/Signature/Many/s32769.txt"
"$HOST" check "$B" >"$WORK/out" 2>&1; rc=$?
check "check: a set of 32769 signatures is one finding" \
    '[ $rc -eq 1 ] && [ "$(cat "$WORK/out")" = "$B/Signature/Many: 32769 signatures; only the first 32768 are ever chosen: split the set" ]' \
    'rc $rc, $(head -3 "$WORK/out")'
rm -rf "$B"

# demo: runs on a copy, leaves the samples alone, removes the copy unless --keep; finds its
# samples beside the program, wherever the program is.
sum=$(tree_sum "$EXAMPLES/store")
"$HOST" demo --examples "$EXAMPLES" --at 2 >"$WORK/out" 2>&1; rc=$?
copy=$(sed -n 's/^The copy in \(.*\) is removed (--keep keeps it)$/\1/p' "$WORK/out")
check "demo fires on every sample message and removes its copy" '[ $rc -eq 0 ] && [ -n "$copy" ] && [ ! -e "$copy" ] && [ "$(grep -c "=== fire on" "$WORK/out")" -eq 4 ]'
check "demo leaves the shipped samples unchanged" '[ "$(tree_sum "$EXAMPLES/store")" = "$sum" ]'
"$HOST" demo --examples "$EXAMPLES" --at 2 --keep >"$WORK/out" 2>&1; rc=$?
kept=$(sed -n 's/^The changed copy is kept in //p' "$WORK/out")
check "demo --keep keeps the changed copy and says where" '[ $rc -eq 0 ] && grep -q "Alex Sample" "$kept/Inbox/Plain note.txt"'
[ -n "$kept" ] && rm -rf "$(dirname "$kept")"

mkdir -p "$WORK/moved/bin"
cp "$HOST" "$WORK/moved/bin/"
"$WORK/moved/bin/$(basename "$HOST")" demo >"$WORK/out" 2>&1; rc=$?
check "a program without samples beside it says so (exit 3)" '[ $rc -eq 3 ] && grep -q "no sample store beside the program" "$WORK/out"'
cp -r "$EXAMPLES" "$WORK/moved/bin/examples"
"$WORK/moved/bin/$(basename "$HOST")" demo --at 2 >"$WORK/out" 2>&1; rc=$?
check "a moved program finds the samples beside it" '[ $rc -eq 0 ] && grep -q "Sample store copied" "$WORK/out"'

finish_tests
