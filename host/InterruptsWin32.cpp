// The interrupting signals on Windows: SIGINT and SIGTERM of the C runtime.
#include "Interrupts.h"

#include <csignal>
#include <cstdio>

namespace host {

namespace {

const int kInterrupts[] = {SIGINT, SIGTERM};

}  // namespace

namespace interrupts {

void Install(void (*handler)(int))
{
    for (int sig : kInterrupts) {
        if (std::signal(sig, handler) == SIG_IGN) std::signal(sig, SIG_IGN);  // ignored stays ignored
    }
}

void KeepHandler(int sig, void (*handler)(int))
{
    std::signal(sig, handler);  // the system resets it to the default before each call
}

void RemoveInHandler(const std::filesystem::path::value_type* szPath)
{
    _wremove(szPath);
}

void Unblock(int) {}

}  // namespace interrupts

// The console's Ctrl+C handler runs on a thread of its own: holding it back is not needed for
// the one path it reads, which is written before the mark is set and cleared before it changes.
SignalBlock::SignalBlock() {}
SignalBlock::~SignalBlock() {}

}  // namespace host
