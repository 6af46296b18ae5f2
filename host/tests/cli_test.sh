#!/usr/bin/env bash
# Command-line tests of autosig-host on temporary copies of the sample store.
# usage: cli_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# configure: the sorted list, a choice, a cancel (a choice past the list is among the numbers below).
S=$(fresh configure)
run "$HOST" configure "$S" --choose 1
check "configure --choose 1 prints the first set of the sorted list" '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "Business" ]'
run "$HOST" configure "$S" --choose 3
check "configure --choose 3 prints the third set, and shows the numbered list it was taken from" \
    '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "Personal" ] && [ "$(cat "$WORK/err")" = "$(printf "  1. Business\n  2. Fun\n  3. Personal")" ]'
run_with_input $'2\n' "$HOST" configure "$S"
check "configure on the terminal: a number chooses" '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "Fun" ]'
check "configure on the terminal shows the numbered sorted list" \
    '[ "$(grep "^  [0-9]*\. " "$WORK/err")" = "$(printf "  1. Business\n  2. Fun\n  3. Personal")" ]'
run_with_input $'\n' "$HOST" configure "$S"
check "configure on the terminal: a blank line cancels" '[ $rc -eq 1 ] && [ ! -s "$WORK/out" ]'

# fire: plain and HTML targets with a fixed clock. At 2 seconds the draw picks position 1 of 3
# (Formal), at 6 position 2 (Letterhead, which carries an <html> marker), at 0 position 3 (Short).
S=$(fresh fire)
before=$(cat "$S/Inbox/Plain note.txt"; printf x)
run "$HOST" fire "$S" --folder business "$S/Inbox/Plain note.txt" --at 2
expected="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
check "fire on a plain target appends separator and signature byte for byte" '[ $rc -eq 0 ] && [ "$actual" = "${expected%x}x" ]'
check "fire names the signature, the result and the display text" 'grep -qx "signature: fire/Signature/Business/Formal" "$WORK/out" && grep -qx "result: S_OK" "$WORK/out" && grep -qx "rule: business" "$WORK/out"'
check "fire says in one sentence what it appended" 'grep -qx "fire/Inbox/Plain note.txt updated: the signature fire/Signature/Business/Formal.txt was appended to its plain-text body." "$WORK/out"'

before=$(cat "$S/Inbox/HTML note.html"; printf x)
run "$HOST" fire "$S" --folder Business "$S/Inbox/HTML note.html" --at 0
actual=$(cat "$S/Inbox/HTML note.html"; printf x)
expected="${before%x}<HTML><BR>----<BR></HTML>Alex Sample<BR>Sample & Partners Ltd.<BR>x"
check "fire on an HTML target converts line feeds of a plain signature" '[ $rc -eq 0 ] && [ "$actual" = "$expected" ]'

S=$(fresh marker)
before=$(cat "$S/Inbox/HTML note.html"; printf x)
run "$HOST" fire "$S" --folder Business "$S/Inbox/HTML note.html" --at 6
actual=$(cat "$S/Inbox/HTML note.html"; printf x)
expected="${before%x}<HTML><BR>----<BR></HTML>$(cat "$S/Signature/Business/Letterhead.txt"; printf x)"
check "fire with a marked signature copies it unchanged" '[ $rc -eq 0 ] && [ "$actual" = "$expected" ]'

# At 5 seconds the draw picks position 1 of 2 of Fun (Binary).
S=$(fresh both)
before=$(cat "$S/Inbox/Both bodies.html"; printf x)
run "$HOST" fire "$S" --folder Fun "$S/Inbox/Both bodies" --at 5
actual=$(cat "$S/Inbox/Both bodies.html"; printf x)
expected="${before%x}<HTML><BR>----<BR></HTML>$(sed 's/$/<BR>/' "$S/Signature/Fun/Binary.txt" | tr -d '\n'; printf x)"
check "a message with both bodies gets the signature in its HTML body only" \
    '[ $rc -eq 0 ] && cmp -s "$S/Inbox/Both bodies.txt" "$EXAMPLES/store/Inbox/Both bodies.txt" && [ "$actual" = "$expected" ]' \
    'HTML body ends $(tail -c 80 "$S/Inbox/Both bodies.html")'

S=$(fresh nobody)
sum=$(tree_sum "$S")
run "$HOST" fire "$S" --folder Fun "$S/Inbox/No body.msg" --at 5
check "fire on a message without a body: MAPI_E_NOT_FOUND, its sentence, nothing written" \
    '[ $rc -eq 1 ] && grep -qx "result: MAPI_E_NOT_FOUND" "$WORK/out" && grep -qx "the message has no body: nothing to append to." "$WORK/out" && [ "$(tree_sum "$S")" = "$sum" ]'

# The preview is the action: names the action finds nothing under still run it, and say why.
S=$(fresh nothing)
while IFS='|' read -r name folder setup sentence; do
    (cd "$S" && eval "$setup")
    sum=$(tree_sum "$S")
    run "$HOST" fire "$S" --folder "$folder" "$S/Inbox/Plain note.txt"
    check "fire $name: the action succeeds, adds nothing, and says why" \
        '[ $rc -eq 0 ] && grep -q "^result: S_" "$WORK/out" && grep -qxF "$sentence" "$WORK/out" && [ "$(tree_sum "$S")" = "$sum" ]'
done <<'CASES'
on a set that does not exist|Nope|:|no set named "Nope" under Signature: the action succeeds and adds nothing.
on an empty set|Empty|mkdir Signature/Empty|the set "Empty" holds no signature: the action succeeds and adds nothing.
without a Signature folder|Business|mv Signature Signatures|no "Signature" folder at the top of the store: the action succeeds and adds nothing.
CASES

S=$(fresh dry)
sum=$(tree_sum "$S")
run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 --dry-run
before=$(cat "$S/Inbox/Plain note.txt"; printf x)
expected="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
check "a dry run prints the new body and writes nothing" \
    '[ $rc -eq 0 ] && [ "$(tree_sum "$S")" = "$sum" ] && grep -qx "dry/Inbox/Plain note.txt would get the signature dry/Signature/Business/Formal.txt in its plain-text body (dry run, nothing written):" "$WORK/out" && [ "$(tail -c $((${#expected} - 1)) "$WORK/out"; printf x)" = "$expected" ]'
check "a dry run leaves no temporary file" '[ "$(temps "$S")" -eq 0 ]' '$(find "$S" -name ".autosig-*")'

# Writing back: leftovers of a killed run are found, named by check and removed by the next fire
# beside them; a name as long as the file system allows still gets its new body.
S=$(fresh leftovers)
: > "$S/Inbox/.autosig-AAAAAA"
touch -d '2 minutes ago' "$S/Inbox/.autosig-AAAAAA"
run "$HOST" check "$S"
check "check names a leftover temporary file" '[ $rc -eq 1 ] && grep -qx "$S/Inbox/.autosig-AAAAAA: a temporary file left by an interrupted fire; remove it" "$WORK/out"'
run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
check "a fire removes the leftover beside its message and says so" \
    '[ $rc -eq 0 ] && grep -q "Alex Sample" "$S/Inbox/Plain note.txt" && [ "$(temps "$S")" -eq 0 ] && grep -q "Inbox/.autosig-AAAAAA: left by an interrupted run, removed" "$WORK/err"'
run "$HOST" check "$S"
check "after it, check finds nothing" '[ $rc -eq 0 ] && ! grep -v ": note: " "$WORK/out"'
# Only the program's own names are taken for its files, and one written in the last minute may be
# another run's (one that took a folder inside the store for its top): both are left alone.
printf 'my notes' > "$S/Inbox/.autosig-notes.txt"
: > "$S/Inbox/.autosig-BBBBBB"
run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
check "a fire leaves a file of the user's and a fresh temporary file alone" \
    '[ $rc -eq 0 ] && [ "$(cat "$S/Inbox/.autosig-notes.txt")" = "my notes" ] && [ -f "$S/Inbox/.autosig-BBBBBB" ] && grep -q "Inbox/.autosig-BBBBBB: a temporary file written in the last minute, perhaps by another run; left alone" "$WORK/err" && ! grep -q "autosig-notes" "$WORK/err"'
rm -f "$S/Inbox/.autosig-BBBBBB"
long=$(printf 'm%.0s' $(seq 1 251))
printf 'Hi\r\n' > "$S/Inbox/$long.txt"
run "$HOST" fire "$S" --folder Business "$S/Inbox/$long.txt" --at 2
check "a message whose file name is 255 bytes long is written" '[ $rc -eq 0 ] && grep -q "Alex Sample" "$S/Inbox/$long.txt"'

# A file its owner may not write is a message the user may not modify: the action refuses it.
S=$(fresh readonly)
chmod a-w "$S/Inbox/Plain note.txt"
sum=$(tree_sum "$S")
run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
check "a read-only target: E_ACCESSDENIED, its two boxes, its sentence, nothing written" \
    '[ $rc -eq 1 ] && grep -qx "result: E_ACCESSDENIED" "$WORK/out" && grep -q "^the message may not be modified" "$WORK/out" && [ "$(cat "$WORK/err")" = "$(printf "Error: Failed to open write Object\nError: Failed to open Prop Object")" ] && [ "$(tree_sum "$S")" = "$sum" ]'
chmod u+w "$S/Inbox/Plain note.txt"
chmod a-w "$S/Signature/Personal/Cheers.txt" "$S/Signature/Personal/Soon.txt"
run "$HOST" fire "$S" --folder Personal "$S/Inbox/Plain note.txt" --at 2
check "a read-only signature: refused with its two boxes and its sentence" \
    '[ $rc -eq 1 ] && grep -q "^the signature readonly/Signature/Personal/.*.txt may not be modified" "$WORK/out" && [ "$(cat "$WORK/err")" = "$(printf "Error: Failed to open write Object 1\nError: Failed to open Prop Object 1")" ] && [ "$(tree_sum "$S")" = "$sum" ]'
chmod u+w "$S/Signature/Personal/Cheers.txt" "$S/Signature/Personal/Soon.txt"

# The signature named is the one appended, also when one name begins another. At 1 second the
# draw picks position 2 of 2.
S=$(fresh names)
mkdir -p "$S/Signature/Twins"
printf 'first' > "$S/Signature/Twins/A.txt"
printf 'second' > "$S/Signature/Twins/A B.txt"
before=$(cat "$S/Inbox/Plain note.txt"; printf x)
run "$HOST" fire "$S" --folder Twins "$S/Inbox/Plain note.txt" --at 1
check "the signature named is the one appended" \
    '[ $rc -eq 0 ] && grep -qx "signature: names/Signature/Twins/A B" "$WORK/out" && [ "$(cat "$S/Inbox/Plain note.txt"; printf x)" = "${before%x}"$'"'"'\r\n----\r\n'"'"'"secondx" ]'

# Could not run (exit 3): a clear error with the path, nothing written.
S=$(fresh badinput)
sum=$(tree_sum "$S")
long=$(printf 'x%.0s' $(seq 1 300))
while IFS='|' read -r name text args; do
    eval "set -- $args"
    run "$HOST" "$@"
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
run as_user "$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt"
check "exit 3: an unreadable signature of the set named" '[ $rc -eq 3 ] && grep -q "Rule.txt: cannot be read" "$WORK/err"'
run as_user "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --dry-run
check "an unreadable file of another set does not stop a fire" '[ $rc -eq 0 ] && grep -qx "result: S_OK" "$WORK/out"'
chmod u+r "$S/Signature/Fun/Rule.txt"

# The command line. Each table row: the exit status, the one line said on standard error without
# "autosig-host: " and " (see autosig-host --help)" (empty: nothing is said there), the arguments.
# A usage error (exit 2) prints nothing on standard output. configure --choose also shows the
# dialog's numbered list on standard error (checked above), which is left out of the comparison.
cli_table() {  # TITLE, rows on standard input
    local title=$1 status reason args said
    while IFS='|' read -r status reason args; do
        eval "set -- $args"
        run "$HOST" "$@"
        said=${reason:+autosig-host: $reason (see autosig-host --help)}
        check "$title: ${args//"$S"/STORE}: exit $status${reason:+, \"$reason\"}" \
            "[ \$rc -eq $status ] && [ \"\$(grep -v '^  [0-9]*\. ' \"\$WORK/err\")\" = $(printf %q "$said") ]$([ "$status" != 2 ] || echo ' && [ ! -s "$WORK/out" ]')"
    done
}
M="$S/Inbox/Plain note.txt"
cli_table "usage" <<CASES
2|no command given|
2|unknown command "bogus"|bogus
2|fire: extra argument "extra" (fire takes one STORE and one MESSAGE)|fire "$S" --folder X "$M" extra
2|fire: extra argument "--at=1" (fire takes one STORE and one MESSAGE)|fire "$S" --folder X "$M" -- --at=1
2|fire: MESSAGE missing (after STORE $S)|fire "$S" --folder X
2|fire: STORE and MESSAGE missing|fire --folder X
2|fire: --folder NAME missing|fire "$S" "$M"
2|fire: --folder needs a name|fire "$S" "$M" --folder
2|fire: --folder needs a name|fire "$S" "$M" --folder=
2|fire: --folder needs a name|fire "$S" --folder= "$M"
2|fire: --folder needs a name|fire --folder= "$S" "$M" --dry-run
2|fire: --folder needs a name|fire "$S" --folder "" "$M"
2|fire: STORE is empty|fire "" --folder Fun "$M"
2|fire: --wait needs a number of seconds|fire "$S" --folder Fun "$M" --wait
2|fire: --at needs a number of seconds|fire "$S" --folder Fun "$M" --at
2|fire: unknown option --dryrun|fire "$S" --folder Fun "$M" --dryrun
2|fire: unknown option --bogus|fire "$S" --folder Fun "$M" --bogus=1
2|fire: --dry-run takes no value|fire "$S" --folder Fun "$M" --dry-run=no
2|fire: --dry-run takes no value|fire "$S" --folder Fun "$M" --dry-run=
2|check: STORE missing|check
2|check: extra argument "more" (check takes one STORE)|check "$S" more
2|check: unknown option --all|check "$S" --all
2|check: --help takes no value|check "$S" --help=yes
2|configure: extra argument "more" (configure takes one STORE)|configure "$S" more
2|configure: --choose needs an entry number|configure "$S" --choose
2|demo: extra argument "now" (demo takes options only)|demo now
2|demo: --keep takes no value|demo --keep=yes
2|demo: --examples needs a folder|demo --examples
2|demo: --at needs a number of seconds|demo --examples "$EXAMPLES" --at
CASES
# Numbers are whole and in digits only, leading zeros allowed: --at 0 to 4294967295, --wait 0 to
# 86400, --choose 1 to the last entry (3 here).
F="fire \"$S\" --folder Business \"$M\" --dry-run"
cli_table "numbers" <<CASES
0||$F --at 0
0||$F --at 4294967295
0||$F --at 007
2|fire: --at 4294967296: not whole seconds since 1970 (0 to 4294967295)|$F --at 4294967296
2|fire: --at 99999999999999999999999: not whole seconds since 1970 (0 to 4294967295)|$F --at 99999999999999999999999
2|fire: --at -1: not whole seconds since 1970 (0 to 4294967295)|$F --at -1
2|fire: --at +1: not whole seconds since 1970 (0 to 4294967295)|$F --at +1
2|fire: --at 1.5: not whole seconds since 1970 (0 to 4294967295)|$F --at 1.5
2|fire: --at : not whole seconds since 1970 (0 to 4294967295)|$F --at ""
2|fire: --at  1: not whole seconds since 1970 (0 to 4294967295)|$F --at " 1"
2|fire: --at 1 : not whole seconds since 1970 (0 to 4294967295)|$F --at "1 "
0||$F --wait 0
0||$F --wait 86400
0||$F --wait 0030
2|fire: --wait 86401: not whole seconds (0 to 86400)|$F --wait 86401
2|fire: --wait -1: not whole seconds (0 to 86400)|$F --wait -1
2|fire: --wait +5: not whole seconds (0 to 86400)|$F --wait +5
2|fire: --wait : not whole seconds (0 to 86400)|$F --wait ""
2|fire: --wait  5: not whole seconds (0 to 86400)|$F --wait " 5"
0||configure "$S" --choose 3
0||configure "$S" --choose 03
2|configure: --choose 0: not an entry number (1, 2, ...)|configure "$S" --choose 0
2|configure: --choose 4: the list has 3 entries|configure "$S" --choose 4
2|configure: --choose 004: the list has 3 entries|configure "$S" --choose 004
2|configure: --choose 99999999999999999999999: the list has 3 entries|configure "$S" --choose 99999999999999999999999
2|configure: --choose -1: not an entry number (1, 2, ...)|configure "$S" --choose -1
2|configure: --choose +1: not an entry number (1, 2, ...)|configure "$S" --choose +1
2|configure: --choose  1: not an entry number (1, 2, ...)|configure "$S" --choose " 1"
2|configure: --choose : not an entry number (1, 2, ...)|configure "$S" --choose ""
2|configure: --choose x: not an entry number (1, 2, ...)|configure "$S" --choose x
0||demo --examples "$EXAMPLES" --at 0
0||demo --examples "$EXAMPLES" --at 4294967295
2|demo: --at 4294967296: not whole seconds since 1970 (0 to 4294967295)|demo --examples "$EXAMPLES" --at 4294967296
2|demo: --at -1: not whole seconds since 1970 (0 to 4294967295)|demo --examples "$EXAMPLES" --at -1
CASES
cli_table "given twice" <<CASES
2|configure: --choose given twice|configure "$S" --choose 1 --choose 2
2|configure: --choose given twice|configure "$S" --choose=1 --choose 1
2|fire: --folder given twice|fire "$S" --folder Fun --folder Business "$M"
2|fire: --dry-run given twice|$F --dry-run
2|fire: --at given twice|$F --at 1 --at 2
2|fire: --at given twice|$F --at=1 --at=1
2|fire: --wait given twice|$F --wait 1 --wait 2
2|demo: --keep given twice|demo --keep --keep
2|demo: --examples given twice|demo --examples "$EXAMPLES" --examples "$EXAMPLES"
2|demo: --at given twice|demo --at 1 --at 2
CASES
# --name=value reads as --name value does, an empty value and one holding "=" too: the same exit
# status, output and error (the demo's copy has a fresh name each time, and a fire without --at
# prints the clock it read, which moves on). Row: the exit status,
# the arguments with "=", the arguments without.
while IFS='|' read -r status joined apart; do
    eval "set -- $apart"
    run "$HOST" "$@"
    sed -e 's/autosig-demo-[^/ ]*/autosig-demo-N/g' -e '/^clock: [0-9]*$/d' "$WORK/out" >"$WORK/apart.out"
    cp "$WORK/err" "$WORK/apart.err"
    rcApart=$rc
    eval "set -- $joined"
    run "$HOST" "$@"
    check "--name=value: ${joined//"$S"/STORE}: exit $status, as ${apart//"$S"/STORE} does" \
        '[ $rc -eq $status ] && [ $rcApart -eq $status ] && [ "$(sed -e "s/autosig-demo-[^/ ]*/autosig-demo-N/g" -e "/^clock: [0-9]*$/d" "$WORK/out")" = "$(cat "$WORK/apart.out")" ] && cmp -s "$WORK/err" "$WORK/apart.err"' \
        'without "=": exit $rcApart, output $(head -3 "$WORK/apart.out"), error $(cat "$WORK/apart.err")'
done <<CASES
0|configure "$S" --choose=2|configure "$S" --choose 2
2|configure "$S" --choose=|configure "$S" --choose ""
2|configure "$S" --choose=9|configure "$S" --choose 9
0|fire "$S" --folder=Business "$M" --dry-run --at 2|fire "$S" --folder Business "$M" --dry-run --at 2
2|fire "$S" --folder= "$M" --dry-run|fire "$S" --folder "" "$M" --dry-run
0|fire "$S" --folder=a=b "$M" --dry-run|fire "$S" --folder a=b "$M" --dry-run
0|fire "$S" --folder=--at "$M" --dry-run|fire "$S" --folder --at "$M" --dry-run
0|$F --at=2|$F --at 2
2|$F --at=|$F --at ""
2|$F --at=-1|$F --at -1
0|$F --wait=5|$F --wait 5
2|$F --wait=|$F --wait ""
0|demo --examples="$EXAMPLES" --at=2|demo --examples "$EXAMPLES" --at 2
2|demo --examples=|demo --examples ""
2|demo --examples="$EXAMPLES" --at=x|demo --examples "$EXAMPLES" --at x
CASES
# Leading zeros name the same number.
while IFS='|' read -r zeros plain; do
    eval "set -- $plain"
    run "$HOST" "$@"
    cp "$WORK/out" "$WORK/plain.out"
    eval "set -- $zeros"
    run "$HOST" "$@"
    check "numbers: ${zeros//"$S"/STORE} is ${plain//"$S"/STORE}" '[ $rc -eq 0 ] && cmp -s "$WORK/out" "$WORK/plain.out"' \
        'without the zeros: $(head -3 "$WORK/plain.out")'
done <<CASES
$F --at 0006|$F --at 6
configure "$S" --choose 02|configure "$S" --choose 2
CASES
# Every command's help, with -h as with --help, on standard output, and before any other complaint.
while IFS='|' read -r usage args; do
    eval "set -- $args"
    run "$HOST" "$@"
    check "help: ${args//"$S"/STORE}: exit 0, the usage and the exit codes on standard output" \
        '[ $rc -eq 0 ] && [ "$(head -n 1 "$WORK/out")" = "$usage" ] && grep -qx "  3  could not run: the store or message is missing, cannot be read or written, or the store is busy" "$WORK/out" && [ ! -s "$WORK/err" ]'
done <<CASES
usage: autosig-host COMMAND ...|-h
usage: autosig-host COMMAND ...|--help
usage: autosig-host COMMAND ...|help
usage: autosig-host configure STORE [--choose N]|configure -h
usage: autosig-host configure STORE [--choose N]|configure --help
usage: autosig-host fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]|fire -h
usage: autosig-host fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]|fire --help
usage: autosig-host fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]|fire "$S" --dry-run=no --at x -h
usage: autosig-host check STORE|check -h
usage: autosig-host check STORE|check --help
usage: autosig-host check STORE|check "$S" extra --all -h
usage: autosig-host demo [--keep] [--examples DIR] [--at SECONDS]|demo -h
usage: autosig-host demo [--keep] [--examples DIR] [--at SECONDS]|demo --help
CASES
run "$HOST" --help
check "help names --version" 'grep -q "^  --version  .*version" "$WORK/out"'
# --version: autosig.dll's version and the commit the program was built from, as the download's
# notice names them (check-package.sh compares the two): a commit of this repository, and a build
# of changes not committed says so; outside a checkout it is unknown.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
run "$HOST" --version
said=$(sed -n '2s/^commit: \([0-9a-f]\{40\}\)\(, with changes not committed\)\{0,1\}$/\1/p' "$WORK/out")
check "--version prints the version, 1.0.0.1, and the commit built from" \
    '[ $rc -eq 0 ] && [ "$(head -n1 "$WORK/out")" = "autosig-host 1.0.0.1" ] && [ "$(wc -l <"$WORK/out")" -eq 2 ] &&
     [ ! -s "$WORK/err" ] && if git -C "$root" rev-parse HEAD >/dev/null 2>&1; then
         [ -n "$said" ] && git -C "$root" cat-file -e "$said^{commit}"
     else [ "$(sed -n 2p "$WORK/out")" = "commit: unknown (not built from a git checkout)" ]; fi'

# Runs at once on one store take turns: every run that says "updated" has its separator in the
# file, and runs on different messages of one folder all succeed.
all0=$(printf '0 %.0s' $(seq 1 20)); all0=${all0% }
S=$(fresh parallel)
run_parallel 20 "$HOST" fire "$S" --folder Personal "$S/Inbox/Plain note.txt"
check "20 fires on one message: all succeed, 20 updated, 20 separators in the file" \
    '[ "$rc" = "$all0" ] && [ "$(grep -c "Plain note.txt updated:" "$WORK/out")" -eq 20 ] && [ "$(grep -c -- "^----"$'"'"'\r'"'"'"\?$" "$S/Inbox/Plain note.txt")" -eq 20 ] && [ "$(temps "$S")" -eq 0 ]' \
    '$(grep -c -- "^----" "$S/Inbox/Plain note.txt") separators, $(temps "$S") temporary files'
for i in $(seq 1 20); do printf 'Note %s\r\n' "$i" >"$S/Inbox/n$i.txt"; done
run_parallel 20 "$HOST" fire "$S" --folder Personal "$S/Inbox/n{}.txt"
signed=$(for i in $(seq 1 20); do grep -c -- "^----" "$S/Inbox/n$i.txt"; done | grep -c '^1$')
check "20 fires on 20 messages of one folder: all succeed, each message signed once" \
    '[ "$rc" = "$all0" ] && [ "$signed" -eq 20 ] && ! grep -q "No such file" "$WORK/err"' '$signed signed once'

# A run that holds the store makes another wait, for as long as --wait allows.
S=$(fresh busy)
sum=$(tree_sum "$S")
flock "$S" sleep 3 &
holder=$!
sleep 0.3
run "$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --wait 0
check "a busy store: exit 3, the store is busy, nothing written" '[ $rc -eq 3 ] && grep -q "the store is busy" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
run "$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt" --wait 20
check "a run waits for the store to be free" '[ $rc -eq 0 ] && ! kill -0 $holder 2>/dev/null && [ "$(tree_sum "$S")" != "$sum" ]'
wait

# Files of the user's whose names start like the program's temporary files, in the shapes of
# this version's names and of older ones, are neither listed as leftovers nor removed, however old.
S=$(fresh userfiles)
userfiles=(.autosig-notes2024 .autosig-notes.txt .autosig-12345 .autosig-1234567 .autosig-ab_cd .autosig-ABCDEF.bak
    .autosig- ".Plain note.txt.autosig-1.tmp" .autosig-AB.tmp)
for f in "${userfiles[@]}"; do printf 'mine: %s' "$f" >"$S/Inbox/$f"; touch -d '2 minutes ago' "$S/Inbox/$f"; done
user_files_kept() { local f n=0; for f in "${userfiles[@]}"; do [ "$(cat "$S/Inbox/$f" 2>/dev/null)" = "mine: $f" ] && n=$((n + 1)); done; echo $n; }
run "$HOST" check "$S"
check "files of the user's named .autosig-... are not leftovers to check" \
    '[ $rc -eq 0 ] && ! grep -q "temporary file" "$WORK/out" && [ "$(user_files_kept)" -eq ${#userfiles[@]} ]' '$(user_files_kept) of ${#userfiles[@]} kept'
run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
check "... nor to a fire, which leaves them alone and says nothing of them" \
    '[ $rc -eq 0 ] && [ ! -s "$WORK/err" ] && [ "$(user_files_kept)" -eq ${#userfiles[@]} ]' '$(user_files_kept) of ${#userfiles[@]} kept'

# A rewrite keeps the file's mode, and its owner and group where this user may give them.
S=$(fresh owner)
chmod 640 "$S/Inbox/Plain note.txt"
if [ "$(id -u)" = 0 ]; then chown 1234:5678 "$S/Inbox/Plain note.txt"; fi
before=$(stat -c '%u:%g %a' "$S/Inbox/Plain note.txt")
run "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2
check "a rewrite keeps mode, owner and group" '[ $rc -eq 0 ] && [ "$(stat -c "%u:%g %a" "$S/Inbox/Plain note.txt")" = "$before" ] && grep -q "Alex Sample" "$S/Inbox/Plain note.txt"' \
    '$(stat -c "%u:%g %a" "$S/Inbox/Plain note.txt")'

# check: the samples are clean; a store for each finding gets that one finding, with its path.
run "$HOST" check "$EXAMPLES/store"
check "check finds nothing in the samples, and notes the HTML signature" \
    '[ $rc -eq 0 ] && [ "$(cat "$WORK/out")" = "$EXAMPLES/store/Signature/Business/Letterhead.txt: note: an HTML signature (<html> or <HTML> in its first 200 bytes): a message with an HTML body gets it as HTML, one with only a plain-text body gets its tags as text; use this set in rules on HTML messages" ]'
n260=$(printf 'N%.0s' $(seq 1 260))
while IFS='|' read -r name setup expected; do
    F="$WORK/finding"
    rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
    chmod -R go+rX "$F"
    (cd "$F" && eval "$setup") 2>/dev/null || continue  # a name the file system does not take
    run as_user "$HOST" check "$F"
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
a "Signature" folder below the Inbox|mkdir -p Inbox/SIGNATURE/X && echo x >Inbox/SIGNATURE/X/a.txt|/Inbox/SIGNATURE: a "Signature" folder below the top of the store is never used
a signature without a plain-text body|mv Signature/Sales/a.txt Signature/Sales/a.html|/Signature/Sales/a.html: a signature without a plain-text body
an empty signature|: >Signature/Sales/a.txt|/Signature/Sales/a.txt: an empty signature: a fire that picks it appends only the separator line
HTML with attributes but no marker|printf '<html lang="de"><p>Hi</p>\n</html>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither <html> nor <HTML> in its first 200 bytes, so a message with an HTML body gets its line feeds as "<BR>"
a doctype without marker|printf '<!DocType HTML>\n<p>Hi</p>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker in another letter case|printf '<Html>Hi\n</Html>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker in another letter case, in a code page 1252 body|printf '<Html>Gr\xfc\xdfe\n</Html>' >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker past the first 200 bytes|{ printf '<!doctype html>%185s<html>' ''; echo Hi; } >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a marker ending at byte 201|{ printf '<!doctype html>%180s<html>' ''; echo Hi; } >Signature/Sales/a.txt|/Signature/Sales/a.txt: looks like HTML but holds neither
a UTF-8 byte order mark|printf '\xef\xbb\xbfAlex\n' >Signature/Sales/a.txt|/Signature/Sales/a.txt: starts with a UTF-8 byte order mark (EF BB BF): the action copies a signature's bytes into the body as they are
UTF-16 with the mark FF FE|printf '\xff\xfeA\0l\0' >Signature/Sales/a.txt|/Signature/Sales/a.txt: is UTF-16 text (a byte order mark FF FE): the action copies
UTF-16 with the mark FE FF|printf '\xfe\xff\0A\0l' >Signature/Sales/a.txt|/Signature/Sales/a.txt: is UTF-16 text (a byte order mark FE FF): the action copies
UTF-16 without a mark, zeros at odd positions|printf 'A\0l\0e\0x\0\n\0' >Signature/Sales/a.txt|/Signature/Sales/a.txt: is UTF-16 text (a zero byte at every other position)
UTF-16 without a mark, zeros at even positions|printf '\0A\0l\0e\0x' >Signature/Sales/a.txt|/Signature/Sales/a.txt: is UTF-16 text (a zero byte at every other position)
UTF-16 past the first 200 bytes of zeros at odd positions|{ for i in $(seq 100); do printf 'a\0'; done; printf 'bc'; } >Signature/Sales/a.txt|/Signature/Sales/a.txt: is UTF-16 text (a zero byte at every other position)
CASES
# A signature with an exact marker in its first 200 bytes is HTML as the action sees it: a note,
# which leaves the exit status 0.
while IFS='|' read -r name content; do
    F="$WORK/finding"
    rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf "$content" >"$F/Signature/Sales/a.txt"
    run "$HOST" check "$F"
    check "check notes an HTML signature: $name" \
        '[ $rc -eq 0 ] && [ "$(wc -l <"$WORK/out")" -eq 1 ] && grep -q "^$F/Signature/Sales/a.txt: note: an HTML signature" "$WORK/out"'
done <<'CASES'
<html> at the start|<html><b>Alex</b>\n</html>
<HTML> ending at byte 200|%194s<HTML>\nAlex
<html> beside a near-marker|<!DOCTYPE html><html lang="de">\n<html>Alex</html>
CASES
# A plain signature (no marker) with what an HTML view takes for markup gets a note: "<" before a
# letter, "/" or "!", or "&" before a letter. Other bytes that only look odd are no note, and a
# stray zero byte does not make UTF-16. Row: the content, the note after "PATH: note: plain text
# that an HTML view takes for markup " (empty: check says nothing).
while IFS='|' read -r name content note; do
    F="$WORK/finding"
    rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf "$content" >"$F/Signature/Sales/a.txt"
    expected=${note:+$F/Signature/Sales/a.txt: note: plain text that an HTML view takes for markup $note}
    run "$HOST" check "$F"
    check "check on a plain signature: $name: exit 0, ${note:-nothing said}" \
        '[ $rc -eq 0 ] && [ "$(head -c ${#expected} "$WORK/out")" = "$expected" ] && [ "$(wc -l <"$WORK/out")" -eq $([ -n "$note" ] && echo 1 || echo 0) ]'
done <<'CASES'
an address in angle brackets|Alex Sample <sales@example.org>\n|("<s" at byte 12): a message with an HTML body gets it as it is
a closing tag|Alex</b>|("</" at byte 4)
a comment|<!-- Alex -->|("<!" at byte 0)
an entity name|Fish &chips|("&c" at byte 5)
a markup at byte 198|%198s<b|("<b" at byte 198)
a "<" at byte 199, its letter past the first 200 bytes|%199s<b|
comparisons and ampersands between blanks|a < b & c, 1<2 &&3 <3 & ><|
a single zero byte|Al\0ex|
CASES
run "$HOST" check --help
check "check --help names the byte order mark and UTF-16 finding and the markup note" \
    '[ $rc -eq 0 ] && tr "\n" " " <"$WORK/out" | grep -q "start with a UTF-8 byte order mark or are UTF-16" && tr "\n" " " <"$WORK/out" | grep -q "a plain signature with text an HTML view takes for markup"'
F="$WORK/finding"
rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Signature/Zed" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
printf 'x' >"$F/Inbox/A.txt"
chmod -R go+rX "$F"
chmod a-r "$F/Inbox/A.txt"
run as_user "$HOST" check "$F"
check "check goes on past a file it cannot read" \
    '[ $rc -eq 1 ] && grep -q "^$F/Inbox/A.txt: cannot be read" "$WORK/out" && grep -q "^$F/Signature/Zed: an empty set" "$WORK/out"'
F="$WORK/finding"
rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
: >"$F/Signature/Sales/.autosig-Q1w2E3"
flock "$F" sleep 2 &
sleep 0.3
run "$HOST" check "$F"
check "check while a fire holds the store: its temporary files are not judged" '[ $rc -eq 0 ] && [ ! -s "$WORK/out" ] && grep -q "another run holds the store" "$WORK/err"'
wait
# The draw reaches positions 1 to 32768 of a set, so a set of that many signatures is fine and one
# of 32769 is one finding. A signature is a message, counted once however many of its bodies it
# has; folders and files that are no message are not counted (each is a finding of its own). The
# set is made once with 32766 signatures; each row adds its entries, check runs with signatures
# added up to 32768 and then with one more, and the row's entries go again. Row: what it adds,
# how it does, how many signatures that is, the lines check says of it (\n between them).
B="$WORK/many"
Many="$B/Signature/Many"
mkdir -p "$Many"
(cd "$Many" && for i in $(seq -w 1 32766); do echo "Signature $i" >"s$i.txt"; done)
base=$(LC_ALL=C ls -A "$Many")
while IFS='|' read -r name setup count lines; do
    (cd "$Many" && eval "$setup")
    for i in $(seq $((count + 1)) 2); do echo "Filler $i" >"$Many/z-fill$i.txt"; done
    expected=$(printf "$lines" | sed "s|^|$Many/|" | sort)
    status=$([ -n "$expected" ] && echo 1 || echo 0)
    run "$HOST" check "$B"
    check "check: 32768 signatures with $name: no finding of their number" \
        '[ $rc -eq $status ] && [ "$(sort "$WORK/out")" = "$expected" ]' 'wanted exit $status and the lines: ${expected:-(none)}'
    echo "one more" >"$Many/z-more.txt"
    expected=$(printf "%s\n" "$expected" "$Many: 32769 signatures; only the first 32768 are ever chosen: split the set" | sed '/^$/d' | sort)
    run "$HOST" check "$B"
    check "check: 32769 signatures with $name: exactly the one finding of their number" \
        '[ $rc -eq 1 ] && [ "$(sort "$WORK/out")" = "$expected" ]' 'wanted the lines: $expected'
    (cd "$Many" && LC_ALL=C comm -13 <(printf '%s\n' "$base") <(LC_ALL=C ls -A) | xargs -r -d '\n' rm -rf --)
done <<'CASES'
a .txt and a .html of one signature|printf x >Pair.txt; printf x >Pair.html|1|
a signature whose two files have another one's between them|printf x >Jo.html; printf x >Jo.old.txt; printf x >Jo.txt|2|
a signature with an HTML body only|printf x >Web.html|1|Web.html: a signature without a plain-text body (Web.txt); a fire that picks it appends nothing and fails with MAPI_E_NOT_FOUND
a message with neither body|: >Blank.msg|1|Blank.msg: a signature without a plain-text body (Blank.txt); a fire that picks it appends nothing and fails with MAPI_E_NOT_FOUND
a folder with a message in it|mkdir Old; printf x >Old/s1.txt|0|Old: a folder inside a set is never used; move its signatures up into the set\nOld/s1.txt: a message in a folder inside a set is never used; move it up into the set
a file that is no signature|printf x >notes.doc|0|notes.doc: not a signature: the store takes only .txt, .html and .msg files; rename or remove it
an extension in capitals|printf x >Loud.TXT|0|Loud.TXT: not a message: the store takes the extension in small letters only; rename it to Loud.txt
a symbolic link to a signature|ln -s s00001.txt Link.txt|0|Link.txt: a symbolic link, which the store skips; put the file itself here
a name outside code page 1252|printf x >日本.txt|0|日本.txt: its name has a character outside code page 1252, the store's, or is no valid UTF-8, so the store leaves it out; rename it
a leftover temporary file and the lock of the Windows build|: >.autosig-Q1w2E3; : >.autosig.lock|0|.autosig-Q1w2E3: a temporary file left by an interrupted fire; remove it
CASES
rm -rf "$B"

# demo: runs on a copy, leaves the samples alone, removes the copy unless --keep; finds its
# samples beside the program, wherever the program is.
sum=$(tree_sum "$EXAMPLES/store")
run "$HOST" demo --examples "$EXAMPLES" --at 2
copy=$(sed -n 's/^The copy in \(.*\) is removed (--keep keeps it)$/\1/p' "$WORK/out")
check "demo fires on every sample message and removes its copy" '[ $rc -eq 0 ] && [ -n "$copy" ] && [ ! -e "$copy" ] && [ "$(grep -c "=== fire on" "$WORK/out")" -eq 4 ]'
check "demo leaves the shipped samples unchanged" '[ "$(tree_sum "$EXAMPLES/store")" = "$sum" ]'
run "$HOST" demo --examples "$EXAMPLES" --at 2 --keep
kept=$(sed -n 's/^The changed copy is kept in //p' "$WORK/out")
check "demo --keep keeps the changed copy and says where" '[ $rc -eq 0 ] && grep -q "Alex Sample" "$kept/Inbox/Plain note.txt"'
[ -n "$kept" ] && rm -rf "$(dirname "$kept")"

mkdir -p "$WORK/moved/bin"
cp "$HOST" "$WORK/moved/bin/"
run "$WORK/moved/bin/$(basename "$HOST")" demo
check "a program without samples beside it says so (exit 3)" '[ $rc -eq 3 ] && grep -q "no sample store beside the program" "$WORK/err"'
cp -r "$EXAMPLES" "$WORK/moved/bin/examples"
run "$WORK/moved/bin/$(basename "$HOST")" demo --at 2
check "a moved program finds the samples beside it" '[ $rc -eq 0 ] && grep -q "^Sample store copied" "$WORK/out"'

finish_tests
