#!/usr/bin/env bash
# autosig-host.exe without autosig.dll beside it: every command that needs the action says that it
# cannot be loaded and exits 3 (could not run), not 1 (the action failed), and changes nothing.
# usage: wine_no_dll_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1 PREFIX=$2 HOST=$3 EXAMPLES=$4
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The program and its stand-in MAPI32.DLL, but no autosig.dll.
cp "$HOST" "$(dirname "$HOST")/MAPI32.DLL" "$WORK/"
cp -a "$EXAMPLES/store" "$WORK/store"
mkdir "$WORK/examples" && cp -a "$EXAMPLES/store" "$WORK/examples/store"
before=$(messages_sum "$WORK/store")

while IFS='|' read -r what args; do
    eval "set -- $args"
    run bash "$RUN" --prefix "$PREFIX" "$WORK/autosig-host.exe" "$@"
    check "$what without autosig.dll exits 3 and says why" \
        '[ $rc -eq 3 ] && grep -q "autosig.dll cannot be loaded" "$WORK/out" "$WORK/err"'
done <<CASES
configure|configure "$WORK/store" --choose 1
fire|fire "$WORK/store" --folder Business "$WORK/store/Inbox/Plain note.txt"
demo|demo --examples "$WORK/examples"
CASES

check "the messages are unchanged" '[ "$(messages_sum "$WORK/store")" = "$before" ]' \
    '$(diff <(echo "$before") <(messages_sum "$WORK/store"))'
finish_tests
