// The three ways the benchmark program runs: the timed benchmarks, the untimed figures (calls
// made and memory held) and the drive that a profiler counts instructions under.
#pragma once

#include <string>
#include <vector>

namespace bench {

void RegisterBenchmarks();

// Prints one line per figure: name, value, goal and pass or miss, separated by tabs. Signatures
// go up to cbMax bytes. Returns 0, or 1 when a run failed outright.
int PrintFigures(size_t cbMax);

// Appends, then the floor, for each size, collecting a profiler's counts only inside the calls
// and dumping them as "append <target> <breaks> <bytes>", "floor ..." and "copy ...". Returns 0, or 1 on
// bad arguments or a failed run.
int Drive(const std::vector<std::string>& args);

}  // namespace bench
