// The drive for instruction counts: run under
//   valgrind --tool=callgrind --collect-atstart=no autosig_bench --drive <target> <breaks> <bytes,...> [calls]
// Only the calls themselves are collected; building the store, putting the target back and one
// warm-up call of each (which binds the shared library's symbols) are not. Each size dumps three
// counts: appending, its floor, and the copy of the signature's bytes in 200-byte pieces.
#include <alloca.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "BenchWorld.h"
#include "Benchmarks.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#endif

namespace bench {
namespace {

enum class Run { Append, Floor, Copy };

// memchr and memcpy take a few steps more or fewer with the alignment of the buffers they are
// given, and the read buffer lies on the stack, which starts higher or lower with the size of the
// environment and of the program's path. Each call starts at the same place within a page, so
// that neither moves a count.
__attribute__((noinline)) HRESULT CallOnce(AppendWorld& world, Run run, bool fCollect)
{
    const auto framePos = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) % 4096;
    volatile char* pbPad = static_cast<char*>(alloca(framePos + 256));
    pbPad[0] = 0;
    HRESULT hr = S_OK;
    if (fCollect) CALLGRIND_TOGGLE_COLLECT;
    switch (run) {
    case Run::Append: hr = world.Append(); break;
    case Run::Floor: hr = world.Floor(); break;
    case Run::Copy: world.Copy(); break;
    }
    if (fCollect) CALLGRIND_TOGGLE_COLLECT;
    world.ResetTarget();
    return hr;
}

}  // namespace

int Drive(const std::vector<std::string>& args)
{
    Target target;
    Breaks breaks;
    if (args.size() < 3 || !ParseTarget(args[0], &target) || !ParseBreaks(args[1], &breaks)) {
        std::fprintf(stderr, "usage: autosig_bench --drive plain|html none|lf40|lf BYTES[,BYTES...] [CALLS]\n");
        return 1;
    }
    const int cCalls = args.size() > 3 ? std::atoi(args[3].c_str()) : 3;
    std::stringstream sizes(args[2]);
    for (std::string size; std::getline(sizes, size, ',');) {
        const size_t cb = std::strtoull(size.c_str(), nullptr, 10);
        AppendWorld world(target, breaks, cb);
        const std::string name = std::string(TargetName(target)) + " " + BreaksName(breaks) + " " + std::to_string(cb);
        const struct {
            const char* szWhat;
            Run run;
        } runs[] = {{"append", Run::Append}, {"floor", Run::Floor}, {"copy", Run::Copy}};
        for (const auto& run : runs) {
            if (CallOnce(world, run.run, false) != S_OK) return 1;
        }
        for (const auto& run : runs) {
            for (int i = 0; i < cCalls; ++i) {
                if (CallOnce(world, run.run, true) != S_OK) return 1;
            }
            const std::string dump = std::string(run.szWhat) + " " + name + " calls=" + std::to_string(cCalls);
            CALLGRIND_DUMP_STATS_AT(dump.c_str());
        }
    }
    return 0;
}

}  // namespace bench
