#!/usr/bin/env bash
# autosig-host.exe when the MAPI32.DLL loaded is not the preview's stand-in (Wine's own, taken
# without WINEDLLOVERRIDES=mapi32=n): before anything else it says in one line what to set and
# exits 3 (could not run), for every command, and changes nothing.
# usage: wine_other_mapi32_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1 PREFIX=$2 HOST=$3 EXAMPLES=$4
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The program as the preview ships it: its stand-in MAPI32.DLL and autosig.dll beside it.
dir=$(dirname "$HOST")
cp "$HOST" "$dir/MAPI32.DLL" "$dir/autosig.dll" "$WORK/"
cp -a "$EXAMPLES/store" "$WORK/store"
before=$(messages_sum "$WORK/store")
expected="autosig-host: the MAPI32.DLL loaded is not the preview's stand-in; under Wine set WINEDLLOVERRIDES=mapi32=n (see README.txt)"

while IFS='|' read -r what args; do
    eval "set -- $args"
    run bash "$RUN" --prefix "$PREFIX" --no-override --timeout 60 "$WORK/autosig-host.exe" "$@"
    check "$what with Wine's own MAPI32.DLL exits 3 and says what to set, in one line" \
        '[ $rc -eq 3 ] && [ "$(cat "$WORK/out" "$WORK/err" | tr -d "\r")" = "$expected" ]'
done <<CASES
configure|configure "$WORK/store" --choose 1
fire|fire "$WORK/store" --folder Business "$WORK/store/Inbox/Plain note.txt"
demo|demo --examples "$EXAMPLES"
--help|--help
CASES

# --version asks nothing of MAPI32.DLL: it answers however the program is set up.
run bash "$RUN" --prefix "$PREFIX" --no-override --timeout 60 "$WORK/autosig-host.exe" --version
check "--version with Wine's own MAPI32.DLL prints the version, 1.0.0.1, and the commit" \
    '[ $rc -eq 0 ] && [ "$(head -n1 "$WORK/out")" = "autosig-host 1.0.0.1" ] && grep -qx "commit: .*" "$WORK/out" &&
     [ "$(wc -l <"$WORK/out")" -eq 2 ] && ! grep -q $'"'"'\r'"'"' "$WORK/out"'

check "the messages are unchanged" '[ "$(messages_sum "$WORK/store")" = "$before" ]' \
    '$(diff <(echo "$before") <(messages_sum "$WORK/store"))'
finish_tests
