#!/usr/bin/env bash
# Command-line tests of what autosig-host reads: a fire opens for reading the target's files and
# the drawn signature's only, whatever the size of the set, and configure opens no file of the
# store. strace watches the opens; under the address sanitizer (AUTOSIG_HOST_SANITIZED, set by the
# asan build) the run cannot be traced, so there the tests are skipped.
# usage: reads_test.sh AUTOSIG_HOST EXAMPLES_DIR
set -u
HOST=$1
EXAMPLES=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ -n "${AUTOSIG_HOST_SANITIZED:-}" ]; then
    echo "skip: the files a fire reads: not traced under the address sanitizer"
    finish_tests
fi

# The regular files of store $2 that trace $1 shows opened for reading, relative to the store, one
# a line, sorted, each as often as it was opened.
opened_for_reading() {
    sed -n 's/^[0-9]* *openat(AT_FDCWD, "\([^"]*\)", O_RDONLY[|A-Z_]*) = [0-9].*/\1/p' "$1" | grep -v O_DIRECTORY |
        while IFS= read -r path; do
            case $path in "$2"/*) [ -f "$path" ] && echo "${path#"$2"/}" ;; esac
        done | LC_ALL=C sort
}

# A store with a set of 2,000 signatures beside the samples' (and a file in it that is no signature).
S=$(fresh reads)
mkdir "$S/Signature/Many"
for i in $(seq -w 1 2000); do printf 'Signature %s\r\n' "$i" >"$S/Signature/Many/s$i.txt"; done
printf 'not a signature' >"$S/Signature/Many/notes.doc"

# name|arguments after the store|the target's files (;-separated), beside the drawn signature's
while IFS='|' read -r name args target; do
    eval "set -- $args"
    run strace -f -qq -e trace=openat -o "$WORK/trace" "$HOST" "$1" "$S" "${@:2}"
    drawn=$(sed -n 's|^signature: [^/]*/\(.*\)|\1.txt|p' "$WORK/out")
    got=$(opened_for_reading "$WORK/trace" "$S" | paste -sd'|' -)
    expected=$(printf '%s\n' "${target//;/$'\n'}" "$drawn" | sed '/^$/d' | LC_ALL=C sort -u | paste -sd'|' -)
    check "reads only what it needs: $name" '[ "$rc" -le 1 ] && [ "$got" = "$expected" ]' \
        '"$got", expected "$expected"'
done <<'CASES'
fire, the samples' set, a plain message|fire --folder Business "$S/Inbox/Plain note.txt" --at 5|Inbox/Plain note.txt
fire, 2,000 signatures, a message with both bodies|fire --folder Many "$S/Inbox/Both bodies.txt" --at 7|Inbox/Both bodies.html;Inbox/Both bodies.txt
fire --dry-run, 2,000 signatures, an HTML message|fire --folder many "$S/Inbox/HTML note.html" --at 9 --dry-run|Inbox/HTML note.html
fire, 2,000 signatures, a message of the set itself|fire --folder Many "$S/Signature/Many/s0001.txt" --at 11|Signature/Many/s0001.txt
fire, a message with no body|fire --folder Many "$S/Inbox/No body.msg" --at 3|
configure|configure --choose 1|
CASES

finish_tests
