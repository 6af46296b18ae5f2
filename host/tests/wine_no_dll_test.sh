#!/usr/bin/env bash
# autosig-host.exe without autosig.dll beside it: every command that needs the action says that it
# cannot be loaded and exits 3 (could not run), not 1 (the action failed), and changes nothing.
# usage: wine_no_dll_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1 PREFIX=$2 HOST=$3 EXAMPLES=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0

# The program and its stand-in MAPI32.DLL, but no autosig.dll.
cp "$HOST" "$(dirname "$HOST")/MAPI32.DLL" "$WORK/"
cp -a "$EXAMPLES/store" "$WORK/store"
mkdir "$WORK/examples" && cp -a "$EXAMPLES/store" "$WORK/examples/store"
# The messages' bytes; the lock file a run may leave is the program's own.
messages() { (cd "$WORK/store" && find . -type f ! -name .autosig.lock -exec sha256sum {} + | sort); }
before=$(messages)

expect_could_not_run() {  # what is run, then its arguments
    local what=$1 out rc=0
    shift
    out=$(bash "$RUN" --prefix "$PREFIX" "$WORK/autosig-host.exe" "$@" 2>&1) || rc=$?
    if [[ $rc -eq 3 && $out == *"autosig.dll cannot be loaded"* ]]; then
        echo "ok: $what without autosig.dll exits 3 and says why"
    else
        echo "FAILED: $what without autosig.dll"
        echo "  expected: exit 3 and \"autosig.dll cannot be loaded\""
        echo "  got: exit $rc: $(tr '\r\n' '  ' <<<"$out")"
        failed=$((failed + 1))
    fi
}
expect_could_not_run configure configure "$WORK/store" --choose 1
expect_could_not_run fire fire "$WORK/store" --folder Business "$WORK/store/Inbox/Plain note.txt"
expect_could_not_run demo demo --examples "$WORK/examples"

after=$(messages)
if [[ $before == "$after" ]]; then
    echo "ok: the messages are unchanged"
else
    echo "FAILED: the messages changed"
    diff <(echo "$before") <(echo "$after")
    failed=$((failed + 1))
fi
[ "$failed" -eq 0 ]
