#!/usr/bin/env bash
# The tests' stand-in MAPI32.DLL of build/mingw/checkstore/ under Wine: a program beside it logs on
# to the store on disk that AUTOSIG_STANDIN_STORE names and sees it whole, the call log lands in
# AUTOSIG_STANDIN_LOG as calls end, and AUTOSIG_STANDIN_INIT and AUTOSIG_STANDIN_LOGON give the
# system's answers.
# usage: checkstore_test.sh WINE_RUN PREFIX CHECKSTORE_PROBE_EXE
set -u
RUN=$1 PREFIX=$2 PROBE=$3
. "$(dirname "${BASH_SOURCE[0]}")/../../../host/tests/lib.sh"

cp "$PROBE" "$(dirname "$PROBE")/MAPI32.DLL" "$WORK/"
store=$WORK/store
mkdir -p "$store/Signature/Work" "$store/Inbox/Archive/Signature/Old"
printf 'Kind regards\n' >"$store/Signature/Work/Kind regards.txt"
printf 'Locked\n' >"$store/Signature/Work/Locked.txt"
chmod 444 "$store/Signature/Work/Locked.txt"
printf 'Old one\n' >"$store/Inbox/Archive/Signature/Old/Cheers.txt"
printf 'Hello\n' >"$store/Inbox/Hello.txt"
before=$(tree_sum "$store")
winpath() { printf 'Z:%s' "${1//\//\\}"; }  # Wine's drive Z: is the root of the file system
export AUTOSIG_STANDIN_STORE AUTOSIG_STANDIN_LOG
AUTOSIG_STANDIN_STORE=$(winpath "$store")
AUTOSIG_STANDIN_LOG=$(winpath "$WORK/calls.log")

run bash "$RUN" --prefix "$PREFIX" "$WORK/checkstore-probe.exe"
expected="store Personal Folders (default)
folder Inbox access=63
message Inbox/Hello access=7
folder Inbox/Archive access=63
folder Inbox/Archive/Signature access=63
folder Inbox/Archive/Signature/Old access=63
message Inbox/Archive/Signature/Old/Cheers access=7
folder Signature access=63
folder Signature/Work access=63
message Signature/Work/Kind regards access=7
message Signature/Work/Locked access=2"
check "the program sees the whole store, its folders at any depth, and what the user may modify" \
    '[ $rc -eq 0 ] && [ "$(tr -d "\r" <"$WORK/out")" = "$expected" ]' '$(diff <(echo "$expected") <(tr -d "\r" <"$WORK/out"))'
log=$WORK/calls.log
# index, op, object, flags, result, detail; a tab between each
check "the log has the logon with its flags and profile, and the logoff" \
    'grep -qP "^\d+\tMAPILogonEx\t\t0x00008061\t0x00000000\tprofile=null password=null ui=0\r?$" "$log" &&
     grep -qP "^\d+\tIMAPISession::Logoff\tsession\t0x00000000\t0x00000000\t" "$log" &&
     grep -qP "^\d+\tMAPIUninitialize\t" "$log"' '$(cat "$log")'
check "the log has every folder opened, with its flags" \
    '[ "$(grep -cP "^\d+\tIMAPIFolder::OpenEntry\tfolder:[^\t]*\t0x00000000\t0x00000000\tfolder:" "$log")" = 6 ]' \
    '$(grep OpenEntry "$log")'
check "the log has no call that changes the store, and the store is unchanged" \
    '! grep -qP "\t(IMessage::SaveChanges|IStream::Write|IMessage::SetProps|IMAPIFolder::CreateFolder)\t" "$log" &&
     [ "$(tree_sum "$store")" = "$before" ]'

# The system's answers, every call: MAPI that does not start, a logon refused or cancelled, no such
# profile; and a store that is not there.
while IFS='|' read -r what variable value line; do
    run env "$variable=$value" bash "$RUN" --prefix "$PREFIX" "$WORK/checkstore-probe.exe"
    check "$what: exit 3, \"$line\"" '[ $rc -eq 3 ] && [ "$(tr -d "\r" <"$WORK/out")" = "$line" ]'
done <<CASES
MAPI does not start|AUTOSIG_STANDIN_INIT|0x80004005|MAPIInitialize: 0x80004005
logon refused|AUTOSIG_STANDIN_LOGON|0x80040111|MAPILogonEx: 0x80040111
logon cancelled|AUTOSIG_STANDIN_LOGON|0x80040113|MAPILogonEx: 0x80040113
no such profile|AUTOSIG_STANDIN_LOGON|0x8004010F|MAPILogonEx: 0x8004010F
no store there|AUTOSIG_STANDIN_STORE|$(winpath "$WORK/nowhere")|MAPILogonEx: 0x80040111
CASES
check "a logon that found no store says why in the log" \
    'grep -q "^# logon: .*nowhere.*no such store" "$log"' '$(grep "^#" "$log")'
finish_tests
