# What the command-line tests of autosig-host share; sourced by each of them, which sets HOST and
# EXAMPLES first. Makes $WORK (removed at the end) and counts the checks.
#
#   run COMMAND...        runs it with no input, its standard output in $WORK/out, its standard
#                         error in $WORK/err, its exit status in $rc; the last command run is what a
#                         failing check reports
#   run_parallel N COMMAND...
#                         runs N copies at once, each with no input, "{}" in an argument replaced by
#                         the copy's number (1 to N); their outputs in $WORK/out and errors in
#                         $WORK/err, copy by copy, each line led by "[i] "; $rc holds their exit
#                         statuses in that order, separated by spaces
#   check NAME CONDITION [WHAT]
#                         CONDITION is evaluated; when false, prints the condition, the last command
#                         run with its exit status, output and error, and WHAT (evaluated) if given
#   finish_tests          prints the counts and exits 1 if any check failed
set -u
WORK=$(mktemp -d)
chmod 755 "$WORK"
trap 'jobs -p | xargs -r kill 2>/dev/null; chattr -R -i "$WORK" 2>/dev/null; chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
passed=0
failed=0
last_command="(no command run)"
rc=

run() {
    last_command=$(printf '%q ' "$@")
    "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
    rc=$?
}
# runs like run, with the text $1 as its input
run_with_input() {
    local input=$1
    shift
    last_command="printf '%s' $(printf '%q' "$input") | $(printf '%q ' "$@")"
    printf '%s' "$input" | "$@" >"$WORK/out" 2>"$WORK/err"
    rc=$?
}
run_parallel() {
    local n=$1 i pids=()
    shift
    last_command="$n at once: $(printf '%q ' "$@")"
    for i in $(seq 1 "$n"); do
        ("${@//\{\}/$i}" </dev/null >"$WORK/parallel.$i.out" 2>"$WORK/parallel.$i.err"
            echo $? >"$WORK/parallel.$i.rc") &
        pids+=($!)
    done
    wait "${pids[@]}"
    : >"$WORK/out"
    : >"$WORK/err"
    rc=
    for i in $(seq 1 "$n"); do
        sed "s/^/[$i] /" "$WORK/parallel.$i.out" >>"$WORK/out"
        sed "s/^/[$i] /" "$WORK/parallel.$i.err" >>"$WORK/err"
        rc="$rc${rc:+ }$(cat "$WORK/parallel.$i.rc")"
        rm -f "$WORK/parallel.$i".*
    done
}

ok() { passed=$((passed + 1)); echo "ok: $1"; }
show_file() {  # at most 30 lines of $2, each indented, under the heading $1
    echo "  $1:"
    if [ -s "$2" ]; then head -n 30 "$2" | sed 's/^/    | /'; else echo "    (empty)"; fi
}
check() {
    if eval "$2"; then ok "$1"; return 0; fi
    failed=$((failed + 1))
    echo "FAILED: $1"
    echo "  expected: $2"
    [ -n "${3:-}" ] && eval "echo \"  got: $3\""
    echo "  last command: $last_command"
    echo "  its exit status: $rc"
    show_file "its standard output" "$WORK/out"
    show_file "its standard error" "$WORK/err"
    return 1
}
finish_tests() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ] || exit 1
    exit 0
}

fresh() {  # a new copy of the sample store in $WORK/$1
    rm -rf "${WORK:?}/$1"
    cp -a "$EXAMPLES/store" "$WORK/$1"
    echo "$WORK/$1"
}
tree_sum() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
temps() { find "$1" -name '.autosig-*' | wc -l; }  # temporary files of the write-back
# The messages' bytes of a store: tree_sum without the lock file a Windows run leaves, the program's own.
messages_sum() { (cd "$1" && find . -type f ! -name .autosig.lock -print0 | sort -z | xargs -0 sha256sum); }
# Files an unprivileged user cannot read can only be made when not running as root; as root,
# those cases run as nobody.
if [ "$(id -u)" = 0 ]; then as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }; else as_user() { "$@"; }; fi

# Interrupting a run at a known moment. start_paused POINT [NAME=VALUE...] COMMAND... starts the
# command in a session of its own, with the interrupting signals at their defaults (a script's
# background jobs start with SIGINT ignored), and asks the host to stop at POINT; sets $pid to the
# host's process. Its parent is a small waiter that writes down how it ended, because a shell's
# wait tells a death by a signal from an exit with 128 + its number only by the number.
start_paused() {
    local point=$1 i
    shift
    rm -f "$WORK/paused.pid" "$WORK/paused.end"
    last_command="AUTOSIG_HOST_PAUSE_AT=$point $(printf '%q ' "$@")"
    setsid python3 -c '
import subprocess, sys
child = subprocess.Popen(sys.argv[3:])
with open(sys.argv[1], "w") as f: f.write(str(child.pid))
code = child.wait()
with open(sys.argv[2], "w") as f: f.write("signal %d" % -code if code < 0 else "exit %d" % code)
' "$WORK/paused.pid" "$WORK/paused.end" env --default-signal=INT,TERM,HUP,PIPE AUTOSIG_HOST_PAUSE_AT="$point" "$@" &
    waiter=$!
    pid=
    for i in $(seq 1 600); do
        [ -s "$WORK/paused.pid" ] && pid=$(cat "$WORK/paused.pid") && break
        sleep 0.05
    done
}
state_of() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1; }
# Waits until process $1 has stopped at its pause point; false when it ended or did not stop.
wait_stopped() {
    local i
    for i in $(seq 1 600); do
        case $(state_of "$1") in T) return 0 ;; "" | Z) return 1 ;; esac
        sleep 0.1
    done
    return 1
}
# Lets process $1 go on and waits for it to end (it is killed if it still runs after a minute);
# sets $ended to how it ended: "signal N" or "exit N", and $rc to the same words.
finish() {
    local i
    kill -CONT "$1" 2>/dev/null
    for i in $(seq 1 600); do
        [ -s "$WORK/paused.end" ] && break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$waiter" 2>/dev/null
    ended=$(cat "$WORK/paused.end" 2>/dev/null || echo "not seen to end")
    rc=$ended
}

# The demo's fires in its output file $1 (carriage returns removed), one a line:
# CLOCK|MESSAGE|SIGNATURE LINE|RESULT LINE, with MESSAGE as the demo names it (store/Inbox/...)
# and the first "signature: " and "result: " lines after its "=== fire on" heading.
demo_fires() {
    awk '/^=== fire on .* at clock [0-9]+ ===$/ {
             if (msg != "") print clock "|" msg "|" sig "|" res
             msg = $0; sub(/^=== fire on /, "", msg); sub(/ at clock [0-9]+ ===$/, "", msg)
             clock = $(NF - 1); sig = ""; res = ""; next
         }
         msg != "" && sig == "" && /^signature: / { sig = $0 }
         msg != "" && res == "" && /^result: / { res = $0 }
         END { if (msg != "") print clock "|" msg "|" sig "|" res }' "$1"
}
