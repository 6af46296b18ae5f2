#!/usr/bin/env bash
# autosig-check.exe under Wine against autosig-host.exe check, one table both ways: for each case
# of check's case table that a MAPI store can hold, a copy of autosig-check.exe beside the tests'
# stand-in MAPI32.DLL of checkstore/ (which logs on to the store on disk that
# AUTOSIG_STANDIN_STORE names) says the same kinds of finding and note, for the same places, with
# the same exit status, as autosig-host.exe check on that store. The stand-in's call log shows no
# object opened for modification and no call that could change the store. Then a "Signature"
# folder below the Inbox, and a logon that does not happen for each reason of exit status 3.
# usage: wine_check_test.sh WINE_RUN PREFIX AUTOSIG_CHECK_EXE CHECKSTORE_MAPI32 AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1 PREFIX=$2 CHECK=$3 CHECKSTORE=$4 HOST=$5 EXAMPLES=$6
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The test's arrangement, not the zip's: the program beside the stand-in that logs on to a store on disk.
mkdir -p "$WORK/checker"
cp "$CHECK" "$CHECKSTORE" "$WORK/checker/"
LINT="$WORK/checker/$(basename "$CHECK")"
winpath() { printf 'Z:%s' "${1//\//\\}"; }
export AUTOSIG_STANDIN_LOG
AUTOSIG_STANDIN_LOG=$(winpath "$WORK/calls.log")

# What a line says, as both programs name it: the place below the top of the store with "/"
# between folders and without a file's extension (a subject in a MAPI store), "TOP" for the top
# itself, and the kind of line: "note: " and its text, or the text, up to the first ":", ";" or
# "(" (where the advice begins, which speaks of files or of the user's rights).
kinds() {  # TOP_AS_NAMED: the lines on standard input
    local top=$1
    tr -d '\r' | while IFS= read -r line; do
        line=${line//"$top"\\/}
        line=${line//"$top"/TOP}
        line=${line//\\//}
        local place=${line%%: *} text=${line#*: } prefix=
        place=$(sed -E 's/\.(txt|html|msg)$//' <<<"$place")
        if [[ $text == note:\ * ]]; then prefix="note: " text=${text#note: }; fi
        text=${text%%[:;(]*}
        printf '%s: %s%s\n' "$place" "$prefix" "${text% }"
    done
}

# Every object the walk opened, and every call that could change the store, from the stand-in's log.
opened_for_change() {
    local index op object flags rest
    while IFS=$'\t' read -r index op object flags rest; do
        case $op in
        *::OpenEntry | *::OpenMsgStore | *::OpenProperty | *::GetHierarchyTable | *::GetContentsTable)
            if ((flags & 0x11)); then echo "$op $object $flags"; fi ;;  # MAPI_MODIFY, MAPI_BEST_ACCESS
        *::SaveChanges | *::Write | *::SetProps | *::DeleteProps | *::CopyTo | *::CopyProps | *::CreateFolder | \
            *::CreateMessage | *::DeleteMessages | *::DeleteFolder | *::CopyMessages | *::CopyFolder | *::SetSize | \
            *::Commit | *::SetReadFlag | *::SubmitMessage | RTFSync)
            echo "$op $object" ;;
        esac
    done < <(tr -d '\r' <"$WORK/calls.log" | sed 's/\t\t/\t-\t/g; s/\t\t/\t-\t/g')
}
opened_count() { tr -d '\r' <"$WORK/calls.log" | grep -cE $'::(OpenEntry|OpenMsgStore|OpenProperty)\t'; }

both_ways() {  # NAME: the store is $F
    local name=$1 store host_rc host_kinds
    store=$(winpath "$F")
    run bash "$RUN" --prefix "$PREFIX" --timeout 120 "$HOST" check "$store"
    host_rc=$rc
    host_kinds=$(kinds "$store" <"$WORK/out")
    : >"$WORK/calls.log"
    AUTOSIG_STANDIN_STORE=$store run bash "$RUN" --prefix "$PREFIX" --timeout 120 "$LINT"
    check "$name: autosig-check says what autosig-host check says, exit $host_rc" \
        '[ $rc -eq $host_rc ] && [ "$(kinds "Personal Folders" <"$WORK/out")" = "$host_kinds" ] && [ -n "$host_kinds$(cat "$WORK/out")" -o $host_rc -eq 0 ]' \
        'autosig-host check said (exit $host_rc, as kinds): $host_kinds; autosig-check as kinds: $(kinds "Personal Folders" <"$WORK/out")'
    check "$name: the stand-in's log shows objects opened for reading only and no call that changes the store" \
        '[ "$(opened_count)" -gt 0 ] && [ -z "$(opened_for_change)" ]' '$(opened_for_change)'
}

# The samples: nothing found, the HTML signature noted.
F="$WORK/samples"
cp -a "$EXAMPLES/store" "$F"
both_ways "the samples"

# check's case table, the rows a MAPI store can hold: a store of one set with one signature, and
# the row's change. Rows a MAPI store cannot hold (symbolic links, file names and extensions,
# unreadable files and folders, .msg files with content, other files, temporary files) are the
# disk's own and stay in cli_test.sh.
while IFS='|' read -r name setup; do
    F="$WORK/finding"
    rm -rf "$F"; mkdir -p "$F/Signature/Sales" "$F/Inbox"; printf 'x' >"$F/Signature/Sales/a.txt"
    printf 'Hi\r\n' >"$F/Inbox/Hello.txt"
    (cd "$F" && eval "$setup")
    both_ways "$name"
done <<'CASES'
no Signature folder|mv Signature Sigs
a Signature folder without sets|rm -r Signature/Sales
an empty set|mkdir Signature/Empty
a read-only signature|chmod a-w Signature/Sales/a.txt
a signature directly in Signature|echo x >Signature/Loose.txt
a folder inside a set, with a signature|mkdir Signature/Sales/Old && echo x >Signature/Sales/Old/b.txt
an empty folder inside a set|mkdir Signature/Sales/Old
two sets differing in letter case|mkdir Signature/sales && echo x >Signature/sales/b.txt
a second Signature folder|mkdir -p signature/X && echo x >signature/X/a.txt
a Signature folder below the Inbox|mkdir -p Inbox/Signature/Work && echo x >Inbox/Signature/Work/a.txt
a Signature folder deep below the Inbox, none at the top|mv Signature Old && mkdir -p Inbox/Archive/SIGNATURE
a signature without a plain-text body|mv Signature/Sales/a.txt Signature/Sales/a.html
a signature with neither body|rm Signature/Sales/a.txt && : >Signature/Sales/a.msg
an empty signature|: >Signature/Sales/a.txt
HTML with attributes but no marker|printf '<html lang="de"><p>Hi</p>\n</html>' >Signature/Sales/a.txt
a doctype without marker|printf '<!DocType HTML>\n<p>Hi</p>' >Signature/Sales/a.txt
a marker in another letter case|printf '<Html>Hi\n</Html>' >Signature/Sales/a.txt
a marker ending at byte 201|{ printf '<!doctype html>%180s<html>' ''; echo Hi; } >Signature/Sales/a.txt
<html> at the start|printf '<html><b>Alex</b>\n</html>' >Signature/Sales/a.txt
<HTML> ending at byte 200|printf '%194s<HTML>\nAlex' '' >Signature/Sales/a.txt
a UTF-8 byte order mark|printf '\xef\xbb\xbfAlex\n' >Signature/Sales/a.txt
UTF-16 with the mark FF FE|printf '\xff\xfeA\0l\0' >Signature/Sales/a.txt
UTF-16 with the mark FE FF|printf '\xfe\xff\0A\0l' >Signature/Sales/a.txt
UTF-16 without a mark|printf 'A\0l\0e\0x\0\n\0' >Signature/Sales/a.txt
an address in angle brackets|printf 'Alex Sample <sales@example.org>\n' >Signature/Sales/a.txt
an entity name|printf 'Fish &chips' >Signature/Sales/a.txt
comparisons and ampersands between blanks|printf 'a < b & c, 1<2' >Signature/Sales/a.txt
CASES

# The draw reaches the first 32768 signatures of a set: one more is the one finding of their number.
F="$WORK/many"
mkdir -p "$F/Signature/Many" "$F/Inbox"
(cd "$F/Signature/Many" && for i in $(seq -w 1 32769); do echo "Signature $i" >"s$i.txt"; done)
both_ways "32769 signatures in a set"
rm -rf "$F"

# A logon that does not happen: exit 3, one line with the reason and the MAPI error by name, and
# nothing on standard output. MAPI missing: no MAPI32.DLL to load (none beside the program, Wine's
# own not allowed), or Wine's own, whose MAPIInitialize fails without a mail client behind it.
F="$WORK/samples"
export AUTOSIG_STANDIN_STORE
AUTOSIG_STANDIN_STORE=$(winpath "$F")
mkdir -p "$WORK/alone"
cp "$CHECK" "$WORK/alone/"
while IFS='|' read -r name env expected args; do
    eval "set -- $args"
    run env $env bash "$RUN" --prefix "$PREFIX" --timeout 60 "$@"
    check "exit 3: $name" '[ $rc -eq 3 ] && [ ! -s "$WORK/out" ] && [ "$(tr -d "\r" <"$WORK/err")" = "autosig-check: $expected" ]'
done <<CASES
MAPI cannot be started|AUTOSIG_STANDIN_INIT=0x80004005|MAPI could not be started (MAPIInitialize: E_FAIL)|"$LINT"
no mail profile, or the logon refused|AUTOSIG_STANDIN_LOGON=0x80040111|no mail profile to log on to, or the logon was refused; set up the mail client first (MAPILogonEx: MAPI_E_LOGON_FAILED)|"$LINT"
the logon cancelled|AUTOSIG_STANDIN_LOGON=0x80040113|the logon was cancelled (MAPILogonEx: MAPI_E_USER_CANCEL)|"$LINT"
no profile of the name given|AUTOSIG_STANDIN_LOGON=0x8004010F|no mail profile named "Nope" (MAPILogonEx: MAPI_E_NOT_FOUND)|"$LINT" --profile Nope
the logon to the profile named refused|AUTOSIG_STANDIN_LOGON=0x80040111|the logon to the profile "Work" was refused (MAPILogonEx: MAPI_E_LOGON_FAILED)|"$LINT" --profile=Work
no MAPI32.DLL to load|AUTOSIG_NONE=1|MAPI32.DLL could not be loaded (error 126): no MAPI mail client is installed|"$WORK/alone/$(basename "$CHECK")"
Wine's own MAPI32.DLL, with no mail client behind it|AUTOSIG_NONE=1|MAPI could not be started (MAPIInitialize: MAPI_E_NOT_INITIALIZED)|--no-override "$WORK/alone/$(basename "$CHECK")"
CASES
# The command line: --help on standard output before any other complaint; a usage error exits 2
# with one line and no logon.
run bash "$RUN" --prefix "$PREFIX" --timeout 60 "$LINT" --bogus --help
check "--help: exit 0, the usage and the exit statuses on standard output" \
    '[ $rc -eq 0 ] && [ "$(head -n 1 "$WORK/out" | tr -d "\r")" = "usage: autosig-check [--profile NAME]" ] && grep -q "^  3  could not run" "$WORK/out" && [ ! -s "$WORK/err" ]'
while IFS='|' read -r reason args; do
    eval "set -- $args"
    : >"$WORK/calls.log"
    run bash "$RUN" --prefix "$PREFIX" --timeout 60 "$LINT" "$@"
    check "usage: $args: exit 2, \"$reason\"" \
        '[ $rc -eq 2 ] && [ ! -s "$WORK/out" ] && [ "$(tr -d "\r" <"$WORK/err")" = "autosig-check: $reason (see autosig-check --help)" ] && [ ! -s "$WORK/calls.log" ]'
done <<'CASES'
unknown option --bogus|--bogus=1
extra argument "STORE" (autosig-check takes options only)|STORE
--profile needs a profile name|--profile
--profile given twice|--profile A --profile=B
CASES
: >"$WORK/calls.log"
run bash "$RUN" --prefix "$PREFIX" --timeout 60 "$LINT" --profile Work
check "a profile named: logged on to by name with MAPI_EXTENDED | MAPI_NO_MAIL, then off" \
    '[ $rc -eq 0 ] && tr -d "\r" <"$WORK/calls.log" | grep -qP "^\d+\tMAPILogonEx\t\t0x00008020\t0x00000000\tprofile=\"Work\"" && tr -d "\r" <"$WORK/calls.log" | grep -qP "\tMAPIUninitialize\t"' \
    '$(grep -E "MAPILogonEx|MAPIUninitialize|Logoff" "$WORK/calls.log")'

finish_tests
