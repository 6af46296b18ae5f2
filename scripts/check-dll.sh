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
max_size=$((32 * 1024))
# What the module may import: "DLL function" a line, each a function Windows XP has.
import_list=$(dirname "${BASH_SOURCE[0]}")/dll-imports.txt

source "$(dirname "${BASH_SOURCE[0]}")/pe-shape.sh"
pe_load check-dll "$dll"

check_pe32_i386

# Exports: exactly one, by name, undecorated.
exported=$(awk '/^Number in:/ {on = 1; next} on && /Export Address Table/ {print $NF; exit}' <<<"$headers")
exported=$((16#${exported:-0}))
names=$(pe_export_names <<<"$headers" | paste -sd' ')
what="exactly one export, named ExchEntryPoint, undecorated"
[[ $exported -eq 1 && $names == ExchEntryPoint ]] && pass "$what" \
    || fail "$what" "$exported exported function(s), names '$names'"

check_subsystem_version "subsystem version 4.0, so that Windows XP loads it"

# Imports: only what the list allows, so nothing a host on XP lacks and no runtime DLL beside the
# module (the C++ runtime, libgcc and winpthreads are linked in statically).
check_imports_listed "$import_list"
check_no_checked_imports
check_platform_exports

# Loader flags, one by one: ASLR (DYNAMIC_BASE), DEP (NX_COMPAT), and NO_SEH, which tells the
# loader that the image registers no structured exception handlers, so none can be planted.
check_loader_flags DYNAMIC_BASE:0x40 NX_COMPAT:0x100 NO_SEH:0x400
check_relocations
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
stamps="header: $(pe_header_stamp)$(awk '/^Time\/Date stamp/ {print ";exports: " $NF}' <<<"$headers")"
[[ $stamps == "header: Thu Jan  1 00:00:00 1970;exports: 0" ]] && pass "$what" || fail "$what" "$stamps"

check_stripped

# Small: it is loaded into every process of the mail client.
size=$(stat -c %s "$dll")
what="size at most $max_size bytes"
((size <= max_size)) && pass "$what ($size)" || fail "$what" "$size bytes"

pe_verdict
