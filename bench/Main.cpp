// The benchmark program. With no mode it runs the timed benchmarks and takes Google Benchmark's
// own flags; --figures [MAXBYTES] prints the untimed figures; --drive ... is for a profiler.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Benchmarks.h"
#include "standin/audit.h"

int main(int argc, char** argv)
{
    // No log, no audit, no faults, nothing filled in past a read: the store as fast as it goes.
    standin::Reset();
    standin::SetRecording(false);
    standin::FillBeyondReads(false);

    if (argc > 1 && std::strcmp(argv[1], "--figures") == 0) {
        const size_t cbMax = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : SIZE_MAX;
        return bench::PrintFigures(cbMax);
    }
    if (argc > 1 && std::strcmp(argv[1], "--drive") == 0)
        return bench::Drive(std::vector<std::string>(argv + 2, argv + argc));

    bench::RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
