#!/usr/bin/env bash
# Measures the action against the floor that the store allows and prints one table: figure, value,
# goal, and pass, miss or info. Builds what it measures first: an optimised native build with the
# benchmarks, and the 32-bit DLL. Goals are set on counts only (instructions, calls, bytes), which
# a busy or another machine does not change; times are printed beside them, with no goal.
#
#   bash bench/run.sh                  the full run: a few minutes on two cores
#   BENCH_QUICK=1 bash bench/run.sh    small sizes and short timings, to try the script itself
#
# Build folders: $BENCH_BUILD (default build/bench) and $BENCH_MINGW_BUILD (default
# build/bench-mingw). Everything measured is kept in $BENCH_BUILD/bench-results; the table also
# goes to table.txt there. Exits 1 when a figure with a goal is missed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=${BENCH_BUILD:-$root/build/bench}
mingw=${BENCH_MINGW_BUILD:-$root/build/bench-mingw}
quick=${BENCH_QUICK:-0}
jobs=$(nproc)

for tool in cmake ninja valgrind callgrind_annotate python3 nm i686-w64-mingw32-objdump; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed" >&2; exit 2; }
done

if [[ $quick == 1 ]]; then
    sizes_ir=0,200,4096
    filter='^Append/[a-z]+/[a-z0-9]+/(0|200|4096)/|^Execute/(1|100|1000)/'
    repetitions=2
    min_time=0.01
    figures_max=4096
else
    # Instruction counts up to 1 MiB: the cost per chunk is the same at every size beyond the
    # first chunk, so the ratio from 64 KiB to 1 MiB is the ratio at any larger size (see
    # docs/performance.md). The timings go up to 16 MiB.
    sizes_ir=0,200,4096,65536,1048576
    filter=.
    repetitions=5
    min_time=0.05
    figures_max=
fi

echo "== building (native, optimised: $native; 32-bit DLL: $mingw)" >&2
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" --target autosig_bench autosig_product >/dev/null
cmake -S "$root" -B "$mingw" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$mingw" --target autosig >/dev/null
bench=$native/bench/autosig_bench
out=$native/bench-results
rm -rf "$out"
mkdir -p "$out/callgrind"

rows=$out/rows.tsv
: >"$rows"
row() { printf '%s\t%s\t%s\t%s\n' "$@" >>"$rows"; }

# Timings first, while nothing else of this script runs. Each benchmark is repeated, the
# repetitions interleaved at random, and the fastest repetition kept: on a busy machine that is
# the one least disturbed.
echo "== timing (repetitions: $repetitions)" >&2
"$bench" "--benchmark_filter=$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time="$min_time" \
    --benchmark_out="$out/times.json" --benchmark_out_format=json >"$out/times.txt" 2>&1
# Per benchmark: the fastest repetition's time and floor time, and the median of the repetitions'
# ratios (each ratio is taken within one repetition, appending and floor taking turns).
python3 - "$out/times.json" >"$out/times.tsv" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration" and not b.get("error_occurred"):
        runs.setdefault(b["run_name"].removesuffix("/manual_time"), []).append(b)
for name in sorted(runs):
    reps = runs[name]
    ratios = sorted(r["over_floor"] for r in reps if "over_floor" in r)
    floors = [r["floor_us"] for r in reps if "floor_us" in r]
    print("\t".join([name, str(min(r["real_time"] for r in reps)), reps[0]["time_unit"],
        str(min(floors)) if floors else "-", str(ratios[len(ratios) // 2]) if ratios else "-"]))
PY

# glibc picks memchr, memcpy and its other string functions for the processor it finds, and the
# counts include them. Pinned to the SSE2 variants, which every x86-64 processor runs, and to fixed
# cache sizes and copy thresholds, a count is the same on any x86-64 machine. These are the
# tunables of glibc 2.36 (Debian 12's); of settings given twice the later wins, so the pin goes last.
pin='glibc.cpu.hwcaps=-AVX,-AVX2,-AVX512F,-AVX512VL,-AVX512BW,-BMI1,-BMI2,-LZCNT,-MOVBE,-POPCNT,-SSE4_1'
pin+=',-SSE4_2,-SSSE3,-ERMS,-RTM,-XSAVE,-XSAVEC,-Prefer_ERMS,-Prefer_FSRM,-AVX_Fast_Unaligned_Load'
pin+=',-Fast_Unaligned_Load,-Fast_Unaligned_Copy,-Fast_Copy_Backward,-Fast_Rep_String,-Slow_BSF,-Slow_SSE4_2'
pin+=',-Prefer_PMINUB_for_stringop,-Prefer_No_VZEROUPPER'
pin+=':glibc.cpu.x86_data_cache_size=0x8000:glibc.cpu.x86_shared_cache_size=0x100000'
pin+=':glibc.cpu.x86_non_temporal_threshold=0xc0000:glibc.cpu.x86_rep_movsb_threshold=0x800'
pin+=':glibc.cpu.x86_rep_stosb_threshold=0x800'

# Runs the drive under callgrind: dump file prefix, GLIBC_TUNABLES, then the drive's arguments.
drive_counted() {
    local dumps=$1 tunables=$2
    shift 2
    GLIBC_TUNABLES=$tunables valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$dumps" \
        "$bench" --drive "$@" >"${dumps%.out}.log" 2>&1 || { cat "${dumps%.out}.log" >&2; return 255; }
}
# One line per dump: "append plain lf40 4096" and its total (a dump holds 2 calls).
dump_totals() {
    local dump desc
    for dump in "$@"; do
        desc=$(grep -a '^desc: Trigger: Client Request:' "$dump" | sed 's/^desc: Trigger: Client Request: //')
        if [[ -n $desc ]]; then printf '%s %s\n' "$desc" "$(grep -a '^totals:' "$dump" | awk '{print $2}')"; fi
    done | awk '{print $1 "\t" $2 "\t" $3 "\t" $4 "\t" $6}' | sort
}
export -f drive_counted
export bench

echo "== instruction counts under callgrind" >&2
for target in plain html; do
    for breaks in none lf40 lf; do
        echo "$target $breaks"
    done
done | xargs -P "$jobs" -L 1 bash -c 'drive_counted "$0/callgrind/$3-$4.out" "$1" "$3" "$4" "$2" 2' \
    "$out" "$pin" "$sizes_ir"
dump_totals "$out"/callgrind/*.out.* >"$out/ir.tsv"

echo "== figures of the rule firing" >&2
"$bench" --figures ${figures_max:+"$figures_max"} >"$out/figures.tsv"

size_name() {
    awk -v cb="$1" 'BEGIN {
        if (cb >= 1048576 && cb % 1048576 == 0) print cb / 1048576 " MiB";
        else if (cb >= 1024 && cb % 1024 == 0) print cb / 1024 " KiB";
        else print cb " B" }'
}
goal_for() {  # the most instructions that append may cost over its floor, or - where nothing is asked
    if [[ $1 == html && $2 == lf40 ]]; then echo 2.0; else echo -; fi
}
per_byte_goal_for() {  # the most instructions per signature byte that append may add over its floor
    if [[ $1 == plain ]]; then echo 0.1; elif [[ $2 == none ]]; then echo 0.8; elif [[ $2 == lf40 ]]; then echo 2.5; else echo -; fi
}
breaks_name() {
    case $1 in none) echo "no LF" ;; lf40) echo "LF every 40 B" ;; *) echo "only LF" ;; esac
}
judge() {  # ratio goal
    if [[ $2 == - ]]; then echo info; else awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g ? "pass" : "miss")}'; fi
}

for target in plain html; do
    for breaks in none lf40 lf; do
        goal=$(goal_for "$target" "$breaks")
        what="$target target, $(breaks_name "$breaks")"
        shown_goal=$([[ $goal == - ]] && echo - || echo "<= $goal")
        # Instructions, per size, then per chunk beyond the smaller sizes.
        mapfile -t sizes < <(awk -F'\t' -v t="$target" -v b="$breaks" '$1 == "append" && $2 == t && $3 == b {print $4}' \
            "$out/ir.tsv" | sort -n)
        for cb in "${sizes[@]}"; do
            ratio=$(awk -F'\t' -v t="$target" -v b="$breaks" -v cb="$cb" '$2 == t && $3 == b && $4 == cb {ir[$1] = $5}
                END {printf "%.3f", ir["append"] / ir["floor"]}' "$out/ir.tsv")
            row "append/floor instructions, $what, $(size_name "$cb")" "$ratio" "$shown_goal" \
                "$(judge "$ratio" "$goal")"
        done
        if ((${#sizes[@]} >= 2)); then
            lo=${sizes[-2]} hi=${sizes[-1]}
            ratio=$(awk -F'\t' -v t="$target" -v b="$breaks" -v lo="$lo" -v hi="$hi" '$2 == t && $3 == b {
                    if ($4 == lo) low[$1] = $5; if ($4 == hi) high[$1] = $5 }
                END {printf "%.3f", (high["append"] - low["append"]) / (high["floor"] - low["floor"])}' "$out/ir.tsv")
            row "append/floor instructions per chunk, $what, $(size_name "$lo") to $(size_name "$hi")" \
                "$ratio" "$shown_goal" "$(judge "$ratio" "$goal")"
        fi
        # Instructions per signature byte that appending adds over its floor, between the two
        # largest sizes, beside what copying the same bytes in 200-byte pieces costs.
        if ((${#sizes[@]} >= 2)); then
            read -r per_byte copy < <(awk -F'\t' -v t="$target" -v b="$breaks" -v lo="$lo" -v hi="$hi" '
                $2 == t && $3 == b { if ($4 == lo) low[$1] = $5; if ($4 == hi) high[$1] = $5 }
                END {n = 2 * (hi - lo)  # two calls of each per dump
                     printf "%.3f %.3f\n", ((high["append"] - low["append"]) - (high["floor"] - low["floor"])) / n,
                         (high["copy"] - low["copy"]) / n}' "$out/ir.tsv")
            byte_goal=$(per_byte_goal_for "$target" "$breaks")
            row "instructions per byte added over the floor, $what, $(size_name "$lo") to $(size_name "$hi") (copy limit beside)" \
                "$per_byte (copy: $copy)" "$([[ $byte_goal == - ]] && echo - || echo "<= $byte_goal")" \
                "$(judge "$per_byte" "$byte_goal")"
        fi
        # Times: the median ratio, beside the fastest times of appending and of its floor. No goal:
        # a busy machine moves them.
        mapfile -t sizes < <(awk -F'\t' -v p="Append/$target/$breaks/" 'index($1, p) == 1 {sub(p, "", $1); print $1}' \
            "$out/times.tsv" | sort -n)
        for cb in "${sizes[@]}"; do
            shown=$(awk -F'\t' -v a="Append/$target/$breaks/$cb" '$1 == a {
                printf "%.3f (%.1f us / %.1f us)\n", $5, $2, $4}' "$out/times.tsv")
            row "append/floor time, $what, $(size_name "$cb")" "$shown" - info
        done
    done
done

# The pin holds: every string function counted is an SSE2 variant (glibc's SSE2 memcpy is also
# its old version's memcpy@GLIBC_2.2.5, the name callgrind shows), and machines that pick others
# give other counts without the pin and the same counts with it. Three are played on this one: as
# it is, a processor without AVX, and one that prefers rep movsb and has larger caches.
string_functions() {  # the libc string functions counted in the given dumps
    local dump
    for dump in "$@"; do callgrind_annotate --threshold=100 "$dump"; done |
        sed -n 's/.*sysdeps\/x86_64\/multiarch\/[^:]*:\([^ ]*\) .*/\1/p' | sort -u | paste -sd' ' -
}
counted=$(string_functions "$out"/callgrind/*.out.*)
others=$(tr ' ' '\n' <<<"$counted" | grep -vxE '__[a-z0-9_]+_sse2(_unaligned)?|memcpy@GLIBC_2\.2\.5' | paste -sd' ' - || true)
row "glibc string functions counted" "${counted:-none named (is libc6-dbg installed?)}" \
    "SSE2 variants only" \
    "$([[ -n $counted && -z $others ]] && echo pass || echo miss)"
echo "== counts as other machines would pick their string functions" >&2
machines=("this machine:"
    "a machine without AVX:glibc.cpu.hwcaps=-AVX,-AVX2,-AVX_Fast_Unaligned_Load"
    "a machine that prefers rep movsb, larger caches:glibc.cpu.hwcaps=Prefer_ERMS,Prefer_No_VZEROUPPER,Slow_BSF:glibc.cpu.x86_shared_cache_size=0x2000000:glibc.cpu.x86_non_temporal_threshold=0x1800000")
mkdir -p "$out/machines"
pinned=()
for i in "${!machines[@]}"; do
    name=${machines[i]%%:*} tunables=${machines[i]#*:}
    for how in unpinned pinned; do
        dumps=$out/machines/$how-$i.out
        drive_counted "$dumps" "$([[ $how == pinned ]] && echo "${tunables:+$tunables:}$pin" || echo "$tunables")" \
            html lf40 65536 2
        counts=$(dump_totals "$dumps".* | awk -F'\t' '$1 != "copy" {print $5}' | paste -sd/ -)
        if [[ $how == pinned ]]; then
            pinned+=("$counts")
        else
            row "append/floor instructions, HTML, LF every 40 B, 64 KiB, unpinned, on $name" \
                "$counts ($(string_functions "$dumps".*))" - info
        fi
    done
done
row "append/floor instructions, HTML, LF every 40 B, 64 KiB, pinned, on the ${#machines[@]} above" \
    "$(printf '%s\n' "${pinned[@]}" | paste -sd' ' -)" "the same" \
    "$( (($(printf '%s\n' "${pinned[@]}" | sort -u | wc -l) == 1)) && echo pass || echo miss)"

cat "$out/figures.tsv" >>"$rows"
awk -F'\t' 'index($1, "Execute/") == 1 {printf "Execute time, %s\t%.1f %s\t-\tinfo\n", $1, $2, $3}' "$out/times.tsv" |
    sort -t/ -k2,2n -k3,3n >>"$rows"

# The action's code must refer to no allocator of the C or C++ runtime: its one heap block, the
# action object, comes from HeapAlloc, and everything else it holds is a MAPI buffer, and the
# stand-in counts both. That is what makes the stand-in's counters the action's own memory.
allocators=$(nm -C -u "$native/libautosig_product.a" |
    grep -E ' (operator new|operator delete|malloc|calloc|realloc|free|strdup|_Znw|_Zna)' | awk '{$1 = ""; print}' |
    sort -u | paste -sd, - || true)
row "C/C++ heap allocator calls in the action's code (nm -u)" "${allocators:-none}" none \
    "$([[ -z $allocators ]] && echo pass || echo miss)"

# The module as it ships.
dll=$mingw/autosig.dll
size=$(stat -c %s "$dll")
row "autosig.dll size, stripped" "$size B" "<= 32768 B" "$( ((size <= 32768)) && echo pass || echo miss)"
symbols=$(i686-w64-mingw32-objdump -t "$dll" 2>&1 || true)
row "autosig.dll symbol table" "$(grep -qx 'no symbols' <<<"$symbols" && echo none || echo present)" none \
    "$(grep -qx 'no symbols' <<<"$symbols" && echo pass || echo miss)"
imports=$(i686-w64-mingw32-objdump -p "$dll" | awk '/DLL Name:/ {print tolower($3)}' | sort -u)
foreign=$(grep -vxE 'kernel32\.dll|user32\.dll|mapi32\.dll|msvcrt\.dll' <<<"$imports" | paste -sd, - || true)
row "autosig.dll imports" "$(paste -sd, - <<<"$imports")" "system DLLs only" "$([[ -z $foreign ]] && echo pass || echo miss)"
row "runtime DLLs it needs beside it (libstdc++, libgcc, winpthread, ...)" "${foreign:-none}" none \
    "$([[ -z $foreign ]] && echo pass || echo miss)"

# ---- autosig-host on a store on disk ----------------------------------------------------------
# A fire reads only the Signature folder's names, the set it names and its target, so the bytes it
# reads (the kernel's count of its reads, /proc/PID/io) are the same beside a large store as in a
# small one, and its time does not grow with the rest of the store (printed, no goal); and it
# holds a body only a few times, so its peak memory with a large signature stays within
# 3 x the signature + 30 MiB.
echo "== autosig-host: fire beside a large store, and with a large signature" >&2
cmake --build "$native" --target autosig-host >/dev/null
python3 - "$native/host/autosig-host" "$out/host" "$quick" >>"$rows" <<'PY'
import os, shutil, statistics, subprocess, sys, time
host, work, quick = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
mib = 1024 * 1024
other_mb = 15 if quick else 150    # the rest of the large store
sig_mib = 5 if quick else 50       # the large signature
runs = 5 if quick else 11

def make_store(path, other_bytes, sig_bytes):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(os.path.join(path, "Signature", "Set"))
    os.makedirs(os.path.join(path, "Inbox"))
    line = b"a line of a long signature & <b>text</b>\r\n"
    with open(os.path.join(path, "Signature", "Set", "Sig.txt"), "wb") as f:
        f.write((line * (sig_bytes // len(line) + 1))[:sig_bytes] if sig_bytes else b"Regards\r\n")
    body = (b"an archived message\r\n" * 5000)[:100000]
    for i in range(other_bytes // len(body)):
        d = os.path.join(path, "Archive", "%03d" % (i // 100))
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "m%05d.txt" % i), "wb") as f:
            f.write(body)

def fire(path):  # seconds, peak memory and bytes read of one fire on a fresh 3-byte message
    with open(os.path.join(path, "Inbox", "m.txt"), "wb") as f:
        f.write(b"Hi\n")
    start = time.perf_counter()
    p = subprocess.Popen([host, "fire", path, "--folder", "Set", os.path.join(path, "Inbox", "m.txt")],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The counts of an ended process stay readable until it is reaped.
    os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)
    seconds = time.perf_counter() - start
    with open("/proc/%d/io" % p.pid) as f:
        rchar = int(dict(line.split(": ") for line in f.read().splitlines())["rchar"])
    _, status, usage = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("autosig-host fire failed in " + path)
    return seconds, usage.ru_maxrss * 1024, rchar

def row(*cells):
    print("\t".join(cells))

small, large = os.path.join(work, "small"), os.path.join(work, "large")
make_store(small, 0, 0)
make_store(large, other_mb * 1000 * 1000, 0)
fires_small = [fire(small) for _ in range(runs)]
fires_large = [fire(large) for _ in range(runs)]
read_small = {f[2] for f in fires_small}
read_large = {f[2] for f in fires_large}
row("autosig-host fire, 3-byte message: bytes read beside %d MB of other messages / in a small store" % other_mb,
    "%s B / %s B" % (",".join(map(str, sorted(read_large))), ",".join(map(str, sorted(read_small)))),
    "the same", "pass" if read_large == read_small and len(read_small) == 1 else "miss")
t_small = statistics.median(f[0] for f in fires_small)
t_large = statistics.median(f[0] for f in fires_large)
row("autosig-host fire, 3-byte message: time, store of %d MB / small store (median of %d)" % (other_mb, runs),
    "%.2f (%.1f ms / %.1f ms)" % (t_large / t_small, t_large * 1000, t_small * 1000), "-", "info")
big = os.path.join(work, "bigsig")
make_store(big, 0, sig_mib * mib)
peak = max(fire(big)[1] for _ in range(3))
goal = 3 * sig_mib * mib + 30 * mib
row("autosig-host fire, peak memory with a %d MiB signature" % sig_mib, "%.1f MiB" % (peak / mib),
    "<= %d MiB" % (goal // mib), "pass" if peak <= goal else "miss")
shutil.rmtree(work, ignore_errors=True)
PY

# A fire reads what it needs at any size of set: of the store's regular files it opens for reading
# the target's and the drawn signature's only (strace's openat, O_RDONLY, files inside the store),
# for 3 signatures and for 40,000. The Windows build under Wine: the time of a fire on 40,000
# signatures over one on 3, the median of a few runs, beside Wine's start-up alone (the time of
# `autosig-host.exe --help`), which both include (printed, no goal).
echo "== autosig-host: what a fire opens, and its time under Wine, on 3 and 40,000 signatures" >&2
wine_host=
if command -v wine >/dev/null && command -v Xvfb >/dev/null; then
    cmake --build "$mingw" --target autosig-host >/dev/null
    wine_host=$mingw/autosig-host.exe
fi
python3 - "$native/host/autosig-host" "$out/sets" "$quick" "$root/cmake/wine-run.sh" "$wine_host" >>"$rows" <<'PY'
import os, re, shutil, statistics, subprocess, sys, time
host, work, quick, wine_run, wine_host = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4], sys.argv[5]
sizes = (3, 4000 if quick else 40000)

def make_store(path, count):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(os.path.join(path, "Signature", "Set"))
    os.makedirs(os.path.join(path, "Inbox"))
    for i in range(count):
        with open(os.path.join(path, "Signature", "Set", "s%05d.txt" % i), "wb") as f:
            f.write(b"Signature %d\r\n" % i)

def target(path):
    m = os.path.join(path, "Inbox", "m.txt")
    with open(m, "wb") as f:
        f.write(b"Hi\n")
    return m

def row(*cells):
    print("\t".join(cells))

opened = {}
for n in sizes:
    store = os.path.join(work, "set%d" % n)
    make_store(store, n)
    trace = os.path.join(work, "trace%d" % n)
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat", "-o", trace, host, "fire", store, "--folder", "Set",
                    target(store), "--at", "5"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    files = []
    for line in open(trace):
        m = re.search(r'openat\(AT_FDCWD, "([^"]*)", (O_RDONLY[|A-Z_]*)\) = \d', line)
        if m and "O_DIRECTORY" not in m.group(2) and m.group(1).startswith(store + "/") and os.path.isfile(m.group(1)):
            files.append(os.path.relpath(m.group(1), store))
    opened[n] = files
    ok = len(files) == 2 and "Inbox/m.txt" in files and any(f.startswith("Signature/Set/") for f in files)
    row("autosig-host fire, %d signatures: store files opened for reading (strace)" % n,
        "%d (%s)" % (len(files), ", ".join(sorted(files))), "2 (the target, the drawn signature)",
        "pass" if ok else "miss")

if not wine_host:
    row("autosig-host.exe fire under Wine, %d / %d signatures, time" % (sizes[1], sizes[0]),
        "not measured: Wine or Xvfb is missing (scripts/setup.sh --wine installs them)", "-", "info")
else:
    runs = 3 if quick else 5
    def wine(args):
        start = time.perf_counter()
        subprocess.run(["bash", wine_run, wine_host] + args, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return time.perf_counter() - start
    def fire(n):
        store = os.path.join(work, "set%d" % n)
        return wine(["fire", store, "--folder", "Set", target(store), "--at", "5"])
    wine(["--help"])  # makes the prefix on a first run
    start_up = statistics.median(wine(["--help"]) for _ in range(runs))
    t = {n: statistics.median(fire(n) for _ in range(runs)) for n in sizes}
    small, large = (t[n] for n in sizes)
    row("autosig-host.exe fire under Wine, %d / %d signatures, time (median of %d)" % (sizes[1], sizes[0], runs),
        "%.2f (%.0f ms / %.0f ms; Wine's start-up alone %.0f ms)" % (large / small, large * 1000, small * 1000,
                                                                     start_up * 1000),
        "-", "info")
shutil.rmtree(work, ignore_errors=True)
PY
# ---- end of autosig-host ------------------------------------------------------------------------

{
    printf 'figure\tvalue\tgoal\tresult\n'
    cat "$rows"
} | awk -F'\t' '{for (i = 1; i <= 4; i++) {cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i)}}
    END {for (r = 1; r <= NR; r++)
        printf "%-*s  %-*s  %-*s  %s\n", width[1], cell[r, 1], width[2], cell[r, 2], width[3], cell[r, 3], cell[r, 4]}' |
    tee "$out/table.txt"

misses=$(awk -F'\t' '$4 == "miss"' "$rows" | wc -l)
echo
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "figures with a goal: $(awk -F'\t' '$4 != "info"' "$rows" | wc -l), missed: $misses"
((misses == 0))
