#!/usr/bin/env bash
# Command-line tests of autosig-host on temporary copies of the sample store.
# usage: cli_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
WORK=$(mktemp -d)
trap 'chattr -R -i "$WORK" 2>/dev/null; chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
passed=0
failed=0

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; }
check() { if eval "$2"; then ok "$1"; else bad "$1"; fi; }

fresh() {  # a new copy of the sample store in $WORK/$1
    rm -rf "$WORK/$1"
    cp -a "$EXAMPLES/store" "$WORK/$1"
    echo "$WORK/$1"
}
tree_sum() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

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
"$HOST" configure "$S" --choose 9 >/dev/null 2>"$WORK/err"; rc=$?
check "configure --choose past the list fails and says why" '[ $rc -eq 1 ] && grep -q "the list has 3 entries" "$WORK/err"'

# fire: plain and HTML targets with a fixed clock. At 2 seconds the draw picks position 1 of 3
# (Formal), at 6 position 2 (Letterhead, which carries an <html> marker), at 0 position 3 (Short).
S=$(fresh fire)
before=$(cat "$S/Inbox/Plain note.txt"; printf x)
"$HOST" fire "$S" --folder business "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>&1; rc=$?
expected="${before%x}"$'\r\n----\r\n'"$(cat "$S/Signature/Business/Formal.txt"; printf x)"
actual=$(cat "$S/Inbox/Plain note.txt"; printf x)
check "fire on a plain target appends separator and signature byte for byte" '[ $rc -eq 0 ] && [ "$actual" = "${expected%x}x" ]'
check "fire names the signature, the result and the display text" 'grep -q "signature: store/Signature/Business/Formal\|signature: fire/Signature/Business/Formal" "$WORK/out" && grep -q "result: S_OK" "$WORK/out" && grep -q "rule: business" "$WORK/out"'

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
check "fire on a message without a body fails with MAPI_E_NOT_FOUND and writes nothing" \
    '[ $rc -eq 1 ] && grep -q "result: MAPI_E_NOT_FOUND" "$WORK/out" && [ "$(tree_sum "$S")" = "$sum" ]'

S=$(fresh dry)
sum=$(tree_sum "$S")
out=$("$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 --dry-run 2>&1); rc=$?
check "a dry run prints the new body and writes nothing" \
    '[ $rc -eq 0 ] && [ "$(tree_sum "$S")" = "$sum" ] && printf "%s" "$out" | grep -q "Sample & Partners Ltd."'
check "a dry run leaves no temporary file" '[ -z "$(find "$S" -name ".*.tmp")" ]'

# A message that cannot be written: as root the directory is made immutable, else read-only.
S=$(fresh denied)
if [ "$(id -u)" = 0 ]; then lock() { chattr "$1" "$2" 2>/dev/null; }; else lock() { [ "$1" = +i ] && chmod a-w "$2" || chmod u+w "$2"; }; fi
if lock +i "$S/Inbox"; then
    sum=$(tree_sum "$S")
    "$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>"$WORK/err"; rc=$?
    lock -i "$S/Inbox"
    check "a message that cannot be written: error with the path, nothing changed" \
        '[ $rc -eq 1 ] && grep -q "Plain note.txt: cannot be written" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
fi

# Writing back: leftovers of a crash do not block a message; a name as long as the file system
# allows still gets its new body.
S=$(fresh leftovers)
: > "$S/Inbox/.autosig-AAAAAA"
: > "$S/Inbox/.Plain note.txt.autosig-1.tmp"
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >/dev/null 2>&1; rc=$?
check "temporary files left by a crash do not block the message" '[ $rc -eq 0 ] && grep -q "Alex Sample" "$S/Inbox/Plain note.txt"'
check "a write leaves no temporary file of its own" '[ "$(find "$S/Inbox" -name ".autosig-*" | wc -l)" -eq 1 ]'
long=$(printf 'm%.0s' $(seq 1 251))
printf 'Hi\r\n' > "$S/Inbox/$long.txt"
"$HOST" fire "$S" --folder Business "$S/Inbox/$long.txt" --at 2 >/dev/null 2>&1; rc=$?
check "a message whose file name is 255 bytes long is written" '[ $rc -eq 0 ] && grep -q "Alex Sample" "$S/Inbox/$long.txt"'

# A file its owner may not write is a message the user may not modify: the action refuses it.
S=$(fresh readonly)
chmod a-w "$S/Inbox/Plain note.txt"
sum=$(tree_sum "$S")
"$HOST" fire "$S" --folder Business "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>"$WORK/err"; rc=$?
check "a read-only target: E_ACCESSDENIED, its two boxes, nothing written" \
    '[ $rc -eq 1 ] && grep -q "result: E_ACCESSDENIED" "$WORK/out" && [ "$(cat "$WORK/err")" = "$(printf "Error: Failed to open write Object\nError: Failed to open Prop Object")" ] && [ "$(tree_sum "$S")" = "$sum" ]'
chmod u+w "$S/Inbox/Plain note.txt"
chmod a-w "$S/Signature/Personal/Cheers.txt" "$S/Signature/Personal/Soon.txt"
"$HOST" fire "$S" --folder Personal "$S/Inbox/Plain note.txt" --at 2 >"$WORK/out" 2>"$WORK/err"; rc=$?
check "a read-only signature: refused with its two boxes" \
    '[ $rc -eq 1 ] && [ "$(cat "$WORK/err")" = "$(printf "Error: Failed to open write Object 1\nError: Failed to open Prop Object 1")" ] && [ "$(tree_sum "$S")" = "$sum" ]'
chmod u+w "$S/Signature/Personal/Cheers.txt" "$S/Signature/Personal/Soon.txt"

# The signature named is the one appended, also when one name begins another. At 1 second the
# draw picks position 2 of 2.
S=$(fresh names)
mkdir -p "$S/Signature/Twins"
printf 'first' > "$S/Signature/Twins/A.txt"
printf 'second' > "$S/Signature/Twins/A B.txt"
"$HOST" fire "$S" --folder Twins "$S/Inbox/Plain note.txt" --at 1 >"$WORK/out" 2>&1
check "the signature named is the one appended" 'grep -q "signature: names/Signature/Twins/A B$" "$WORK/out" && grep -q "second$" "$S/Inbox/Plain note.txt"'

# Bad input: a clear error with the path, a non-zero exit, nothing written.
S=$(fresh badinput)
sum=$(tree_sum "$S")
expect_error() {  # name, expected text in the error, command...
    local name=$1 text=$2
    shift 2
    "$@" >/dev/null 2>"$WORK/err"
    local rc=$?
    check "$name" '[ $rc -ne 0 ] && grep -q -- "$text" "$WORK/err" && [ "$(tree_sum "$S")" = "$sum" ]'
}
expect_error "a missing store" "$WORK/nowhere" "$HOST" fire "$WORK/nowhere" --folder Fun "$WORK/nowhere/a.txt"
expect_error "a store that is a file" "not a store" "$HOST" check "$S/Inbox/Plain note.txt"
expect_error "a message outside the store" "not a message of the store" "$HOST" fire "$S" --folder Fun "$EXAMPLES/store/Inbox/Plain note.txt"
expect_error "a message that does not exist" "no such message" "$HOST" fire "$S" --folder Fun "$S/Inbox/Nothing.txt"
expect_error "an unknown folder" "no signature set named \"Nope\"" "$HOST" fire "$S" --folder Nope "$S/Inbox/Plain note.txt"
long=$(printf 'x%.0s' $(seq 1 300))
expect_error "a name too long for the platform" "$long" "$HOST" fire "$S" --folder Fun "$S/Inbox/$long.txt"
if [ "$(id -u)" != 0 ]; then
    chmod a-r "$S/Signature/Fun/Rule.txt"
    expect_error "an unreadable file" "Rule.txt: cannot be read" "$HOST" fire "$S" --folder Fun "$S/Inbox/Plain note.txt"
    chmod u+r "$S/Signature/Fun/Rule.txt"
fi
"$HOST" fire "$S" --folder >/dev/null 2>&1; rc=$?
check "a usage error exits 2" '[ $rc -eq 2 ]'
"$HOST" fire "$S" --folder Fun --folder Business "$S/Inbox/Plain note.txt" >/dev/null 2>&1; rc=$?
check "two --folder options are a usage error" '[ $rc -eq 2 ]'
"$HOST" fire "" --folder Fun "$S/Inbox/Plain note.txt" >/dev/null 2>&1; rc=$?
check "an empty STORE is a usage error" '[ $rc -eq 2 ]'
"$HOST" bogus >/dev/null 2>"$WORK/err"; rc=$?
check "an unknown command exits 2 with a one-line reason" '[ $rc -eq 2 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ]'
for c in configure fire check demo; do
    "$HOST" $c --help >"$WORK/out" 2>&1; rc=$?
    check "$c --help" '[ $rc -eq 0 ] && grep -q "usage: autosig-host $c" "$WORK/out"'
done

# check: the samples are clean; a small fixture with each problem is not.
"$HOST" check "$EXAMPLES/store" >"$WORK/out" 2>&1; rc=$?
check "check finds nothing to say about the samples" '[ $rc -eq 0 ] && [ ! -s "$WORK/out" ]'
F="$WORK/fixture"
mkdir -p "$F/Signature/Sales" "$F/Signature/sales" "$F/Signature/Empty" "$F/signature" "$F/Signature/HtmlOnly"
printf 'x' > "$F/Signature/Sales/a.txt"
printf '<p>x</p>' > "$F/Signature/HtmlOnly/b.html"
: > "$F/Signature/HtmlOnly/c.msg"
longset=$(printf 'L%.0s' $(seq 1 200))
mkdir -p "$F/Signature/$longset"
"$HOST" check "$F" >"$WORK/out" 2>&1; rc=$?
check "check: exit 1 when there is something to say" '[ $rc -eq 1 ]'
check "check: two Signature folders differing in case" 'grep -q "/signature: a second \"Signature\" folder" "$WORK/out"'
check "check: two sets differing in case, and which one is used" 'grep -q "Signature/sales: a signature set whose name differs from .*Signature/Sales only in letter case" "$WORK/out"'
check "check: an empty set" 'grep -q "Signature/Empty: an empty set" "$WORK/out"'
check "check: a signature without a plain-text body" 'grep -q "HtmlOnly/b.html: a signature without a plain-text body" "$WORK/out" && grep -q "HtmlOnly/c.msg: a signature without a plain-text body" "$WORK/out"'
B="$WORK/big"; mkdir -p "$B/Signature/Many"
(cd "$B/Signature/Many" && seq -f 's%05g.txt' 1 32769 | xargs touch)
"$HOST" check "$B" >"$WORK/out" 2>&1
check "check: a set of more than 32768 signatures" 'grep -q "Many: 32769 signatures; only the first 32768 are ever chosen" "$WORK/out"'
G="$WORK/nosig"; mkdir -p "$G/Inbox"
"$HOST" check "$G" >"$WORK/out" 2>&1; rc=$?
check "check: no Signature folder at the top" '[ $rc -eq 1 ] && grep -q "no \"Signature\" folder at the top" "$WORK/out"'
H="$WORK/toolong"; mkdir -p "$H/Signature"
n260=$(printf 'N%.0s' $(seq 1 250))
if mkdir -p "$H/Signature/$n260" 2>/dev/null && mkdir -p "$H/Signature/${n260}0123456789" 2>/dev/null; then
    printf 'x' > "$H/Signature/${n260}0123456789/a.txt"
    "$HOST" check "$H" >"$WORK/out" 2>&1
    check "check: a set name longer than 259 characters" 'grep -q "has 260 characters; at most 259 can be chosen" "$WORK/out"'
fi

# demo runs on a copy and leaves the samples alone.
sum=$(tree_sum "$EXAMPLES/store")
"$HOST" demo --examples "$EXAMPLES" --at 2 >"$WORK/out" 2>&1; rc=$?
copy=$(sed -n 's/^The changed copy is in //p' "$WORK/out")
check "demo fires on every sample message and says where the copy is" '[ $rc -eq 0 ] && [ -d "$copy" ] && grep -c "=== fire on" "$WORK/out" | grep -q 4'
check "demo leaves the shipped samples unchanged" '[ "$(tree_sum "$EXAMPLES/store")" = "$sum" ]'
[ -n "$copy" ] && rm -rf "$(dirname "$copy")"
"$HOST" demo --examples "$EXAMPLES" --at 2 >"$WORK/out1" 2>&1; rc1=$?
"$HOST" demo --examples "$EXAMPLES" --at 2 >"$WORK/out2" 2>&1; rc2=$?
c1=$(sed -n 's/^The changed copy is in //p' "$WORK/out1"); c2=$(sed -n 's/^The changed copy is in //p' "$WORK/out2")
check "two demos in a row each get a copy of their own" '[ $rc1 -eq 0 ] && [ $rc2 -eq 0 ] && [ -n "$c1" ] && [ "$c1" != "$c2" ]'
for c in "$c1" "$c2"; do [ -n "$c" ] && rm -rf "$(dirname "$c")"; done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
