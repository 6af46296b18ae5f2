# The checks that scripts/check-dll.sh and scripts/check-exe.sh make alike of a built 32-bit PE
# image, as functions; each script sources this file and calls the checks it makes, in its order.
# pe_load reads the image; every check then prints "ok    WHAT" or "FAIL  WHAT: found WHAT IT
# FOUND" and counts the failures; pe_verdict ends the script with them.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/pe-shape.sh"
#   pe_load check-dll "$dll"

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
failures=0

pass() { echo "ok    $1"; }
fail() {
    echo "FAIL  $1: found $2"
    failures=$((failures + 1))
}

# pe_load TOOL FILE: the headers (objdump -p) into $headers, the symbols into $symbols and the
# imports into $imported ("dll function" a line, the DLL's name in lower case, as the loader
# compares it); stops with TOOL's message if FILE is missing or no 32-bit PE image for i386 (the
# i386 objdump reads nothing else).
pe_load() {
    tool=$1
    image=$2
    if [[ ! -f $image ]]; then
        echo "$tool: $image: no such file" >&2
        exit 1
    fi
    if ! headers=$("$objdump" -p "$image" 2>&1) || ! symbols=$("$objdump" -t "$image" 2>&1); then
        echo "FAIL  PE32 image for i386: $headers" >&2
        echo "$tool: $image is not a 32-bit PE image for i386" >&2
        exit 1
    fi
    imported=$(pe_imports | awk '{print tolower($1), $2}')
}

# pe_verdict: the last line, and the exit status.
pe_verdict() {
    if ((failures > 0)); then
        echo "$tool: $image: $failures check(s) failed" >&2
        exit 1
    fi
    echo "$tool: $image has the expected shape"
}

# The imports, "DLL function" a line, the DLL named as the image names it.
pe_imports() {
    awk '/DLL Name:/ {lib = $3; next}
         lib && /^\t[0-9a-f]+\t/ {print lib, $NF}
         /^$/ {lib = ""}' <<<"$headers"
}

# The names of the export table of the objdump -p text on stdin, one a line.
pe_export_names() {
    awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {exit} on {print $NF}'
}

check_pe32_i386() {
    local format magic what="PE32 image for i386"
    format=$(sed -n 's/.*file format \(.*\)$/\1/p' <<<"$headers" | head -n1)
    magic=$(awk '$1 == "Magic" {print $2, $3}' <<<"$headers")
    [[ $format == pei-i386 && $magic == "010b (PE32)" ]] && pass "$what" \
        || fail "$what" "format '$format', magic '$magic'"
}

# check_subsystem_version WHAT: 4.0, since XP's loader refuses an image that asks for a later
# system than its own (5.1).
check_subsystem_version() {
    local subsystem
    subsystem=$(awk '$1 == "MajorSubsystemVersion" {major = $2} $1 == "MinorSubsystemVersion" {minor = $2}
        END {print major "." minor}' <<<"$headers")
    [[ $subsystem == 4.0 ]] && pass "$1" || fail "$1" "$subsystem"
}

# check_imports_listed LIST: only the imports LIST allows ("DLL function" a line, each a function
# Windows XP has), so nothing a user's system lacks and no runtime DLL beside the image.
check_imports_listed() {
    local allowed unlisted what
    allowed=$(awk '!/^#/ && NF == 2 {print tolower($1), $2}' "$1")
    unlisted=$(grep -vxF -f <(printf '%s\n' "$allowed") <<<"$imported" | sed 's/ /!/' | paste -sd' ' - || true)
    what="every import is listed in $(basename "$1") ($(wc -l <<<"$imported") imports from $(awk '/DLL Name:/ {print $3}' <<<"$headers" | paste -sd' ' -))"
    [[ -n $imported && -z $unlisted ]] && pass "$what" || fail "$what" "${unlisted:-no imports}"
}

# The checked functions of _FORTIFY_SOURCE (__memcpy_chk and the like) have no system DLL to come
# from: one that shows up as an import was left unresolved by the build.
check_no_checked_imports() {
    local checked what="no checked function (*_chk) imported"
    checked=$(awk '$2 ~ /_chk$/ {print $2}' <<<"$imported" | paste -sd' ' - || true)
    [[ -z $checked ]] && pass "$what" || fail "$what" "$checked"
}

# Every imported function must be exported under that very name by the platform's own DLL, or the
# loader refuses the image. Checked against Wine's 32-bit system DLLs, which export the platform's
# names (the toolchain's import libraries are not always right: MAPI32's asks for plain names where
# the platform exports only decorated ones).
check_platform_exports() {
    local platform_dir=${PLATFORM_DLL_DIR:-/usr/lib/i386-linux-gnu/wine/i386-windows}
    local what="every imported function is exported by that name by the platform's DLL ($platform_dir)"
    local lib name platform_dll exports_of missing=()
    if [[ ! -d $platform_dir ]]; then
        fail "$what" "no such folder (install wine32, or set PLATFORM_DLL_DIR)"
        return
    fi
    # Each platform DLL's names are read once, into a variable named after its path.
    while read -r lib name; do
        [[ -n $lib ]] || continue
        platform_dll="$platform_dir/${lib,,}"
        if [[ ! -f $platform_dll ]]; then
            missing+=("$lib (no $platform_dll)")
            continue
        fi
        exports_of=pe_exports_${platform_dll//[^a-zA-Z0-9]/_}
        if [[ -z ${!exports_of+x} ]]; then
            printf -v "$exports_of" '%s' "$("$objdump" -p "$platform_dll" | pe_export_names)"
        fi
        grep -qxF -- "$name" <<<"${!exports_of}" || missing+=("$lib!$name")
    done < <(pe_imports)
    ((${#missing[@]} == 0)) && pass "$what" || fail "$what" "${missing[*]}"
}

# check_loader_flags NAME:MASK...: each flag set in DllCharacteristics, one check a flag.
check_loader_flags() {
    local characteristics flags flag what
    characteristics=$(awk '$1 == "DllCharacteristics" {print $2}' <<<"$headers")
    flags=$((16#${characteristics:-0}))
    for flag; do
        what="DllCharacteristics has ${flag%%:*} (${flag#*:})"
        ((flags & ${flag#*:})) && pass "$what (0x${characteristics})" || fail "$what" "0x${characteristics:-none}"
    done
}

# ASLR can only move the image if its relocations are kept.
check_relocations() {
    local what="base relocations present (a .reloc section), so ASLR can move the image"
    grep -qE '^ *[0-9]+ \.reloc ' <<<"$("$objdump" -h "$image")" && pass "$what" || fail "$what" "no .reloc section"
}

# The link time in the file header, as objdump prints it.
pe_header_stamp() {
    awk '/^Time\/Date\t/ {sub(/^Time\/Date\t+/, ""); print}' <<<"$headers"
}

check_stripped() {
    local what="no symbol table (stripped)"
    grep -qx 'no symbols' <<<"$symbols" && pass "$what" \
        || fail "$what" "$(grep -c '^\[' <<<"$symbols" || true) symbols"
}
