#!/usr/bin/env bash
# autosig-host.exe when the MAPI32.DLL loaded is not the preview's stand-in (Wine's own, taken
# without WINEDLLOVERRIDES=mapi32=n): before anything else it says in one line what to set and
# exits 3 (could not run), for every command, and changes nothing.
# usage: wine_other_mapi32_test.sh WINE_RUN PREFIX AUTOSIG_HOST_EXE EXAMPLES_DIR
set -u
RUN=$1 PREFIX=$2 HOST=$3 EXAMPLES=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0

# The program as the preview ships it: its stand-in MAPI32.DLL and autosig.dll beside it.
dir=$(dirname "$HOST")
cp "$HOST" "$dir/MAPI32.DLL" "$dir/autosig.dll" "$WORK/"
cp -a "$EXAMPLES/store" "$WORK/store"
messages() { (cd "$WORK/store" && find . -type f ! -name .autosig.lock -exec sha256sum {} + | sort); }
before=$(messages)
expected="autosig-host: the MAPI32.DLL loaded is not the preview's stand-in; under Wine set WINEDLLOVERRIDES=mapi32=n (see README.txt)"

expect_other_mapi32() {  # what is run, then its arguments
    local what=$1 out rc=0
    shift
    out=$(bash "$RUN" --prefix "$PREFIX" --no-override --timeout 60 "$WORK/autosig-host.exe" "$@" 2>&1) || rc=$?
    out=${out//$'\r'/}
    if [[ $rc -eq 3 && $out == "$expected" ]]; then
        echo "ok: $what with Wine's own MAPI32.DLL exits 3 and says what to set"
    else
        echo "FAILED: $what with Wine's own MAPI32.DLL"
        echo "  expected: exit 3 and the one line: $expected"
        echo "  got: exit $rc and:"
        sed 's/^/    | /' <<<"$out"
        failed=$((failed + 1))
    fi
}
expect_other_mapi32 configure configure "$WORK/store" --choose 1
expect_other_mapi32 fire fire "$WORK/store" --folder Business "$WORK/store/Inbox/Plain note.txt"
expect_other_mapi32 demo demo --examples "$EXAMPLES"
expect_other_mapi32 --help --help

after=$(messages)
if [[ $before == "$after" ]]; then
    echo "ok: the messages are unchanged"
else
    echo "FAILED: the messages changed"
    diff <(echo "$before") <(echo "$after")
    failed=$((failed + 1))
fi
[ "$failed" -eq 0 ]
