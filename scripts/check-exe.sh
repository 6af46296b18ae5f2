#!/usr/bin/env bash
# Checks the shape of autosig-check.exe, the way Windows XP's loader and a user's system meet it:
# a 32-bit PE console program that asks for no later system than XP's (subsystem version 4.0),
# imports only the functions listed in scripts/exe-imports.txt (each one XP has) and by names the
# platform's DLLs export, nothing of MAPI32 (it loads the system's at run time) and no checked
# function (*_chk), ASLR with its relocations and DEP, no time stamp, stripped. Prints each check;
# fails with the reasons for every one that does not hold.
#
#   bash scripts/check-exe.sh build/mingw/autosig-check.exe
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 EXE" >&2
    exit 2
fi
exe=$1
import_list=$(dirname "${BASH_SOURCE[0]}")/exe-imports.txt

source "$(dirname "${BASH_SOURCE[0]}")/pe-shape.sh"
pe_load check-exe "$exe"

check_pe32_i386

# A console program: it prints its lines to the console it was started from.
subsystem_kind=$(awk '$1 == "Subsystem" {print $2}' <<<"$headers")
what="a console program (subsystem 3)"
[[ $subsystem_kind == 00000003 ]] && pass "$what" || fail "$what" "subsystem $subsystem_kind"

check_subsystem_version "subsystem version 4.0, so that Windows XP runs it"

check_imports_listed "$import_list"
what="nothing imported from MAPI32 (the system's is loaded at run time)"
mapi=$(awk '$1 == "mapi32.dll" {print $2}' <<<"$imported" | paste -sd' ' - || true)
[[ -z $mapi ]] && pass "$what" || fail "$what" "$mapi"
check_no_checked_imports
check_platform_exports

check_loader_flags DYNAMIC_BASE:0x40 NX_COMPAT:0x100
check_relocations

what="no time stamp in the file header"
stamp=$(pe_header_stamp)
[[ $stamp == "Thu Jan  1 00:00:00 1970" ]] && pass "$what" || fail "$what" "$stamp"

check_stripped

pe_verdict
