// The timed runs: appending beside its floor on the same streams, and the whole rule firing at
// chosen positions. Names: Append/<target>/<breaks>/<bytes>, Execute/<messages>/<position>.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchWorld.h"
#include "Benchmarks.h"
#include "standin/ui.h"

namespace bench {
namespace {

// Only the call is timed, by the clock around it: putting the target back and the benchmark's
// own bookkeeping stay outside, so a small append is not drowned by pausing the timer.
template <class Fn>
HRESULT TimeOne(benchmark::State& state, Fn fn)
{
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = fn();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    return hr;
}

// Appending and its floor take turns on the same store, each call timed on its own, so that both
// meet the machine, the heap and the caches in the same state; which goes first alternates. The
// benchmark's time is that of appending; the floor's and the ratio go beside it as counters.
void RunAppend(benchmark::State& state, Target target, Breaks breaks, size_t cb)
{
    AppendWorld world(target, breaks, cb);
    // One untimed call of each first: the first call after a new store meets a cold heap.
    world.Append();
    world.ResetTarget();
    world.Floor();
    world.ResetTarget();
    double sAppend = 0;
    double sFloor = 0;
    bool fFloorFirst = false;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const bool fFloor = (i == 0) == fFloorFirst;
            const auto start = std::chrono::steady_clock::now();
            const HRESULT hr = fFloor ? world.Floor() : world.Append();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            world.ResetTarget();  // the target grows with each append
            if (hr != S_OK) {
                state.SkipWithError(fFloor ? "the floor failed" : "appending failed");
                return;
            }
            if (fFloor) {
                sFloor += s;
            } else {
                state.SetIterationTime(s);
                sAppend += s;
            }
        }
        fFloorFirst = !fFloorFirst;
    }
    const double cIterations = static_cast<double>(state.iterations());
    if (cIterations > 0 && sFloor > 0) {
        state.counters["floor_us"] = sFloor / cIterations * 1e6;
        state.counters["over_floor"] = sAppend / sFloor;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cb));
}

void RunExecute(benchmark::State& state, Position position)
{
    ExecuteWorld world(position.cMessages);
    standin::ui::SetClock(ClockFor(position.cMessages, position.n));
    for (auto _ : state) {
        const HRESULT hr = TimeOne(state, [&] { return world.Execute(); });
        if (hr != S_OK) {
            state.SkipWithError("the rule firing failed");
            break;
        }
        world.ResetTarget();
    }
}

}  // namespace

void RegisterBenchmarks()
{
    for (Target target : {Target::Plain, Target::Html}) {
        for (Breaks breaks : {Breaks::None, Breaks::Every40, Breaks::Only}) {
            for (size_t cb : acbSignatures) {
                const std::string name =
                    std::string("Append/") + TargetName(target) + "/" + BreaksName(breaks) + "/" + std::to_string(cb);
                benchmark::RegisterBenchmark(name.c_str(), RunAppend, target, breaks, cb)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    for (const Position& position : Positions()) {
        const std::string name = "Execute/" + std::to_string(position.cMessages) + "/" + std::to_string(position.n);
        benchmark::RegisterBenchmark(name.c_str(), RunExecute, position)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace bench
