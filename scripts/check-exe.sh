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
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
import_list=$(dirname "${BASH_SOURCE[0]}")/exe-imports.txt

if [[ ! -f $exe ]]; then
    echo "check-exe: $exe: no such file" >&2
    exit 1
fi
if ! headers=$("$objdump" -p "$exe" 2>&1) || ! symbols=$("$objdump" -t "$exe" 2>&1); then
    echo "FAIL  PE32 image for i386: $headers" >&2
    echo "check-exe: $exe is not a 32-bit PE image for i386" >&2
    exit 1
fi

failures=0
pass() { echo "ok    $1"; }
fail() { echo "FAIL  $1: found $2"; failures=$((failures + 1)); }

format=$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$headers" | head -n1)
magic=$(awk '$1 == "Magic" {print $2, $3}' <<<"$headers")
what="PE32 image for i386"
[[ $format == pei-i386 && $magic == "010b (PE32)" ]] && pass "$what" || fail "$what" "format '$format', magic '$magic'"

# A console program: it prints its lines to the console it was started from.
subsystem_kind=$(awk '$1 == "Subsystem" {print $2}' <<<"$headers")
what="a console program (subsystem 3)"
[[ $subsystem_kind == 00000003 ]] && pass "$what" || fail "$what" "subsystem $subsystem_kind"

# XP's loader refuses an image that asks for a later system than its own (5.1).
subsystem=$(awk '$1 == "MajorSubsystemVersion" {major = $2} $1 == "MinorSubsystemVersion" {minor = $2}
    END {print major "." minor}' <<<"$headers")
what="subsystem version 4.0, so that Windows XP runs it"
[[ $subsystem == 4.0 ]] && pass "$what" || fail "$what" "$subsystem"

imported=$(awk '/DLL Name:/ {lib = $3; next}
                lib && /^\t[0-9a-f]+\t/ {print tolower(lib), $NF}
                /^$/ {lib = ""}' <<<"$headers")
allowed=$(awk '!/^#/ && NF == 2 {print tolower($1), $2}' "$import_list")
unlisted=$(grep -vxF -f <(printf '%s\n' "$allowed") <<<"$imported" | sed 's/ /!/' | paste -sd' ' - || true)
what="every import is listed in $(basename "$import_list") ($(wc -l <<<"$imported") imports from $(awk '/DLL Name:/ {print $3}' <<<"$headers" | paste -sd' ' -))"
[[ -n $imported && -z $unlisted ]] && pass "$what" || fail "$what" "${unlisted:-no imports}"
what="nothing imported from MAPI32 (the system's is loaded at run time)"
mapi=$(awk '$1 == "mapi32.dll" {print $2}' <<<"$imported" | paste -sd' ' - || true)
[[ -z $mapi ]] && pass "$what" || fail "$what" "$mapi"
what="no checked function (*_chk) imported"
checked=$(awk '$2 ~ /_chk$/ {print $2}' <<<"$imported" | paste -sd' ' - || true)
[[ -z $checked ]] && pass "$what" || fail "$what" "$checked"

platform_dir=${PLATFORM_DLL_DIR:-/usr/lib/i386-linux-gnu/wine/i386-windows}
what="every imported function is exported by that name by the platform's DLL ($platform_dir)"
if [[ ! -d $platform_dir ]]; then
    fail "$what" "no such folder (install wine32, or set PLATFORM_DLL_DIR)"
else
    missing=()
    while read -r lib name; do
        [[ -n $lib ]] || continue
        platform_dll="$platform_dir/${lib,,}"
        if [[ ! -f $platform_dll ]]; then
            missing+=("$lib (no $platform_dll)")
            continue
        fi
        exports_of=${platform_dll//[^a-zA-Z0-9]/_}
        if [[ -z ${!exports_of+x} ]]; then
            printf -v "$exports_of" '%s' "$("$objdump" -p "$platform_dll" |
                awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {exit} on {print $NF}')"
        fi
        grep -qxF -- "$name" <<<"${!exports_of}" || missing+=("$lib!$name")
    done < <(awk '/DLL Name:/ {lib = $3; next}
                  lib && /^\t[0-9a-f]+\t/ {print lib, $NF}
                  /^$/ {lib = ""}' <<<"$headers")
    ((${#missing[@]} == 0)) && pass "$what" || fail "$what" "${missing[*]}"
fi

characteristics=$(awk '$1 == "DllCharacteristics" {print $2}' <<<"$headers")
flags=$((16#${characteristics:-0}))
for flag in DYNAMIC_BASE:0x40 NX_COMPAT:0x100; do
    what="DllCharacteristics has ${flag%%:*} (${flag#*:})"
    ((flags & ${flag#*:})) && pass "$what (0x${characteristics})" || fail "$what" "0x${characteristics:-none}"
done
what="base relocations present (a .reloc section), so ASLR can move the image"
grep -qE '^ *[0-9]+ \.reloc ' <<<"$("$objdump" -h "$exe")" && pass "$what" || fail "$what" "no .reloc section"

what="no time stamp in the file header"
stamp=$(awk '/^Time\/Date\t/ {sub(/^Time\/Date\t+/, ""); print}' <<<"$headers")
[[ $stamp == "Thu Jan  1 00:00:00 1970" ]] && pass "$what" || fail "$what" "$stamp"

what="no symbol table (stripped)"
grep -qx 'no symbols' <<<"$symbols" && pass "$what" || fail "$what" "$(grep -c '^\[' <<<"$symbols" || true) symbols"

if ((failures > 0)); then
    echo "check-exe: $exe: $failures check(s) failed" >&2
    exit 1
fi
echo "check-exe: $exe has the expected shape"
