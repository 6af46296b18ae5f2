# The store of the names tests of both builds (names_test.sh, wine_names_test.sh): the samples
# plus sets and signatures named with every character that code page 1252 maps at 0x80-0x9F, and
# five names holding the control characters at the bytes it leaves undefined (0x81, 0x8D, 0x8F,
# 0x90, 0x9D), which the store leaves out. File names are UTF-8; bodies are code page 1252 bytes.
#
#   names_store DIR     makes the store in DIR (which must not exist) from $EXAMPLES/store
#
# The set "ŠŒŽŸ capitals" holds four signatures whose order differs by spelling: in code page 1252
# ƒ (0x83) … (0x85) š (0x9A) é (0xE9); in UTF-8 é š ƒ …. Its fifth file, named with U+008D, would
# sort among them if the store took it.

# Every mapped character of 0x80-0x9F, in code page 1252 bytes.
NAMES_HIGH_BYTES=$'\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9e\x9f'

names_store() {
    local S=$1 C
    cp -a "$EXAMPLES/store" "$S"
    C="$S/Signature/ŠŒŽŸ capitals"
    mkdir "$S/Signature/€uro" "$S/Signature/‚single‘ „double“" "$S/Signature/ƒ hooks" \
        "$S/Signature/… † ‡ • marks" "$S/Signature/ˆ ˜ ‰ ‹ › accents" "$S/Signature/– — dashes" \
        "$S/Signature/™ trade" "$C"
    printf 'Price: 5 \x80' >"$S/Signature/€uro/price.txt"
    printf '\x92Cheers\x92\r\n' >"$S/Signature/‚single‘ „double“/’apostrophe.txt"
    printf '\x94Regards\x94\r\n' >"$S/Signature/‚single‘ „double“/”closing.txt"
    printf 'f\x83' >"$S/Signature/ƒ hooks/hook.txt"
    printf '\x86 \x87 \x95' >"$S/Signature/… † ‡ • marks/marks.txt"
    printf '\x88 \x98 \x89 \x8b \x9b' >"$S/Signature/ˆ ˜ ‰ ‹ › accents/accents.txt"
    printf '\x96 \x97' >"$S/Signature/– — dashes/dashes.txt"
    printf 'Brand\x99' >"$S/Signature/™ trade/trade.txt"
    printf 'florin \x83' >"$C/ƒ florin.txt"
    printf 'and so on\x85' >"$C/… ellipsis.txt"
    printf '%s\r\n' "$NAMES_HIGH_BYTES" >"$C/š œ ž small.txt"
    printf 'caf\xe9' >"$C/é acute.txt"
    # The undefined ones: two sets, two signatures and a message.
    mkdir "$S/Signature/"$'\xc2\x81'" control" "$S/Signature/"$'\xc2\x8f'" control"
    printf 'x' >"$S/Signature/"$'\xc2\x81'" control/a.txt"
    printf 'x' >"$S/Signature/"$'\xc2\x8f'" control/a.txt"
    printf 'x' >"$C/"$'\xc2\x8d'" control.txt"
    printf 'x' >"$S/Signature/€uro/"$'\xc2\x90'" control.txt"
    printf 'x' >"$S/Inbox/"$'\xc2\x9d'" control.txt"
}

# The lines of a list as configure shows it, numbered from 1: numbered NAME...
numbered() {
    local i=0 name
    for name in "$@"; do
        i=$((i + 1))
        printf '  %d. %s\n' "$i" "$name"
    done
}

# check's line for a name that the store leaves out: outside_line PATH [folder]
outside_line() {
    printf '%s: its name has a character outside code page 1252, the store'"'"'s, or is no valid UTF-8, so the store leaves it out%s; rename it\n' \
        "$1" "${2:+ with all it holds}"
}
