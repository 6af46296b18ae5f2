#!/usr/bin/env bash
# Checks the exports of a build of the stand-in's MAPI32.DLL against the platform's: every name
# it exports, but its store API (Standin*), is one the platform's MAPI32.DLL exports (Wine's
# 32-bit one here), so a program that works with it asks for nothing the platform lacks; and the
# functions a client of the user's store takes by name are there, plain and decorated.
#
#   bash scripts/check-mapi32-exports.sh build/mingw/MAPI32.DLL [more builds of it...]
set -euo pipefail

(($# > 0)) || { echo "usage: $0 MAPI32.DLL..." >&2; exit 2; }
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
platform_dll=${PLATFORM_DLL_DIR:-/usr/lib/i386-linux-gnu/wine/i386-windows}/mapi32.dll
[[ -f $platform_dll ]] || { echo "check-mapi32-exports: $platform_dll: no such file (install wine32)" >&2; exit 1; }
exports() {
    local dump
    dump=$("$objdump" -p "$1")
    awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {exit} on {print $NF}' <<<"$dump"
}
platform=$(exports "$platform_dll")
status=0
for dll in "$@"; do
    ours=$(exports "$dll")
    extra=$(grep -v '^Standin' <<<"$ours" | grep -vxF -f <(printf '%s\n' "$platform") | paste -sd' ' - || true)
    if [[ -z $extra ]]; then echo "ok    $dll: every export but the store API is the platform's"
    else echo "FAIL  $dll: not exported by the platform's MAPI32.DLL: $extra"; status=1; fi
    for name in MAPIInitialize MAPIInitialize@4 MAPILogonEx MAPILogonEx@20 MAPIUninitialize MAPIUninitialize@0 \
        HrQueryAllRows@24 FreeProws@4 MAPIFreeBuffer; do
        grep -qxF "$name" <<<"$ours" || { echo "FAIL  $dll: does not export $name"; status=1; }
    done
done
exit $status
