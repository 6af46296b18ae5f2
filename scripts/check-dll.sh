#!/usr/bin/env bash
# Checks the shape of the built module, the way the mail client's process will meet it: a 32-bit
# PE DLL with one undecorated export that Windows XP's loader takes (subsystem version 4.0), only
# the imports listed in scripts/dll-imports.txt and by names the platform's DLLs export, ASLR, DEP
# and no SEH handlers, the stack protector with its failure routine, no time stamps, stripped and
# small. Prints each check; fails with the reasons for every one that does not hold.
#
#   bash scripts/check-dll.sh build/mingw/autosig.dll
set -euo pipefail

if (($# != 1)); then
    echo "usage: $0 DLL" >&2
    exit 2
fi
dll=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
max_size=$((32 * 1024))
# What the module may import: "DLL function" a line, each a function Windows XP has.
import_list=$(dirname "${BASH_SOURCE[0]}")/dll-imports.txt

if [[ ! -f $dll ]]; then
    echo "check-dll: $dll: no such file" >&2
    exit 1
fi
# The i386 objdump reads nothing but 32-bit x86 images.
if ! headers=$("$objdump" -p "$dll" 2>&1) || ! symbols=$("$objdump" -t "$dll" 2>&1); then
    echo "FAIL  PE32 image for i386: $headers" >&2
    echo "check-dll: $dll is not a 32-bit PE image for i386" >&2
    exit 1
fi

failures=0
pass() { echo "ok    $1"; }
fail() { echo "FAIL  $1: found $2"; failures=$((failures + 1)); }

# Format: a 32-bit PE for i386.
format=$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$headers" | head -n1)
magic=$(awk '$1 == "Magic" {print $2, $3}' <<<"$headers")
what="PE32 image for i386"
[[ $format == pei-i386 && $magic == "010b (PE32)" ]] && pass "$what" \
    || fail "$what" "format '$format', magic '$magic'"

# Exports: exactly one, by name, undecorated.
exported=$(awk '/^Number in:/ {on = 1; next} on && /Export Address Table/ {print $NF; exit}' <<<"$headers")
exported=$((16#${exported:-0}))
names=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {exit} on {print $NF}' \
    <<<"$headers" | paste -sd' ')
what="exactly one export, named ExchEntryPoint, undecorated"
[[ $exported -eq 1 && $names == ExchEntryPoint ]] && pass "$what" \
    || fail "$what" "$exported exported function(s), names '$names'"

# Subsystem version: XP's loader refuses an image that asks for a later system than its own (5.1).
subsystem=$(awk '$1 == "MajorSubsystemVersion" {major = $2} $1 == "MinorSubsystemVersion" {minor = $2}
    END {print major "." minor}' <<<"$headers")
what="subsystem version 4.0, so that Windows XP loads it"
[[ $subsystem == 4.0 ]] && pass "$what" || fail "$what" "$subsystem"

# Imports: only what the list allows, so nothing a host on XP lacks and no runtime DLL beside the
# module (the C++ runtime, libgcc and winpthreads are linked in statically). DLL names as the
# loader compares them, without case.
imported=$(awk '/DLL Name:/ {lib = $3; next}
                lib && /^\t[0-9a-f]+\t/ {print tolower(lib), $NF}
                /^$/ {lib = ""}' <<<"$headers")
allowed=$(awk '!/^#/ && NF == 2 {print tolower($1), $2}' "$import_list")
unlisted=$(grep -vxF -f <(printf '%s\n' "$allowed") <<<"$imported" | sed 's/ /!/' | paste -sd' ' - || true)
what="every import is listed in $(basename "$import_list") ($(wc -l <<<"$imported") imports from $(awk '/DLL Name:/ {print $3}' <<<"$headers" | paste -sd' ' -))"
[[ -n $imported && -z $unlisted ]] && pass "$what" || fail "$what" "${unlisted:-no imports}"
# The checked functions of _FORTIFY_SOURCE (__memcpy_chk and the like) have no system DLL to come
# from: one that shows up as an import was left unresolved by the build.
what="no checked function (*_chk) imported"
checked=$(awk '$2 ~ /_chk$/ {print $2}' <<<"$imported" | paste -sd' ' - || true)
[[ -z $checked ]] && pass "$what" || fail "$what" "$checked"

# Import names: every function it imports must be exported under that very name by the
# platform's own DLL, or the loader refuses the module. Checked against Wine's 32-bit system DLLs,
# which export the platform's names (the toolchain's import libraries are not always right:
# MAPI32's asks for plain names where the platform exports only decorated ones).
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

# Loader flags, one by one: ASLR (DYNAMIC_BASE), DEP (NX_COMPAT), and NO_SEH, which tells the
# loader that the image registers no structured exception handlers, so none can be planted.
characteristics=$(awk '$1 == "DllCharacteristics" {print $2}' <<<"$headers")
flags=$((16#${characteristics:-0}))
for flag in DYNAMIC_BASE:0x40 NX_COMPAT:0x100 NO_SEH:0x400; do
    what="DllCharacteristics has ${flag%%:*} (${flag#*:})"
    ((flags & ${flag#*:})) && pass "$what (0x${characteristics})" || fail "$what" "0x${characteristics:-none}"
done
# ASLR can only move the image if its relocations are kept.
what="base relocations present (a .reloc section), so ASLR can move the image"
grep -qE '^ *[0-9]+ \.reloc ' <<<"$("$objdump" -h "$dll")" && pass "$what" || fail "$what" "no .reloc section"
# NO_SEH holds only if the code never links an exception registration record: on i386 that is
# done through fs:0, the head of the thread's handler list.
disassembly=$("$objdump" -d --no-show-raw-insn "$dll")
what="no exception handler registration in the code (no access to fs:0)"
seh=$(grep -cE '%fs:(0x0)?,|%fs:0x0\b' <<<"$disassembly" || true)
((seh == 0)) && pass "$what" || fail "$what" "$seh instruction(s)"

# Stack protector: a function with a buffer on its stack compares, before it returns, the guard
# it saved with the current one (sub GUARD,%reg; je past a call) and calls the failure routine on
# a mismatch. That routine asks for fast-fail (IsProcessorFeaturePresent(23), then int 0x29 with
# FAST_FAIL_STACK_COOKIE_CHECK_FAILURE, 2) and otherwise ends the process with 0xC0000409.
read -r checks guards routines routine < <(awk '
    {insn[NR] = $2; ops[NR] = $3}
    END {
        for (i = 1; i + 2 <= NR; i++) {
            if (insn[i] != "sub" || ops[i] !~ /^0x[0-9a-f]+,%e[a-z]+$/ || insn[i + 1] != "je" || insn[i + 2] != "call")
                continue
            split(ops[i], g, ",")
            n++
            if (!(g[1] in guard)) {guard[g[1]] = 1; cg++}
            if (!(ops[i + 2] in fail)) {fail[ops[i + 2]] = 1; cf++; f = ops[i + 2]}
        }
        print n + 0, cg + 0, cf + 0, (cf == 1 ? f : "-")
    }' <<<"$disassembly")
what="stack protector: functions check one guard and call one failure routine"
((checks > 0 && guards == 1 && routines == 1)) && pass "$what ($checks functions, routine at $routine)" \
    || fail "$what" "$checks check(s) of $guards guard(s) calling $routines routine(s)"
what="the failure routine fast-fails where the system offers it, else ends with 0xC0000409"
body=$(awk -v at="${routine#0x}:" '$1 == at {on = 1} on {print; if (++n == 24) exit}' <<<"$disassembly")
steps=()
grep -qE 'movl? +\$0x17,|push +\$0x17$' <<<"$body" || steps+=("no IsProcessorFeaturePresent(23)")
grep -qE 'mov +\$0x2,%ecx' <<<"$body" || steps+=("no fast-fail code 2 in ECX")
grep -qE 'int +\$0x29' <<<"$body" || steps+=("no int 0x29")
grep -qE '\$0xc0000409' <<<"$body" || steps+=("no 0xC0000409")
((${#steps[@]} == 0)) && pass "$what" || fail "$what" "$(printf '%s; ' "${steps[@]}" | sed 's/; $//')"

# Reproducible: no link time in the file header or the export directory.
what="no time stamp in the file header or the export directory"
stamps=$(awk '/^Time\/Date\t/ {sub(/^Time\/Date\t+/, ""); print "header: " $0}
              /^Time\/Date stamp/ {print "exports: " $NF}' <<<"$headers" | paste -sd';' -)
[[ $stamps == "header: Thu Jan  1 00:00:00 1970;exports: 0" ]] && pass "$what" || fail "$what" "$stamps"

# Stripped: no symbol table left in the image.
what="no symbol table (stripped)"
grep -qx 'no symbols' <<<"$symbols" && pass "$what" \
    || fail "$what" "$(grep -c '^\[' <<<"$symbols" || true) symbols"

# Small: it is loaded into every process of the mail client.
size=$(stat -c %s "$dll")
what="size at most $max_size bytes"
((size <= max_size)) && pass "$what ($size)" || fail "$what" "$size bytes"

if ((failures > 0)); then
    echo "check-dll: $dll: $failures check(s) failed" >&2
    exit 1
fi
echo "check-dll: $dll has the expected shape"
