// The interrupting signals on Windows: SIGINT and SIGTERM of the C runtime.
#include "Interrupts.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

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

// The console's Ctrl+C handler runs on a thread of its own, which must not take the C runtime's
// locks that the main thread may hold: the system's own calls only.
void WriteInHandler(const char* pb, size_t cb)
{
    DWORD cbWritten = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), pb, static_cast<DWORD>(cb), &cbWritten, nullptr);
}

// Ctrl+C ends the program with the status the console gives an interrupted one, as it would without
// a handler (the C runtime's default would exit 3, which reads as "could not run"). Terminated, not
// exited: the main thread may be inside the action or the C runtime, and nothing is left to clean.
void EndBy(int sig)
{
    if (sig == SIGINT) TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

}  // namespace interrupts

// The console's Ctrl+C handler runs on a thread of its own: holding it back is not needed for
// the one path it reads, which is written before the mark is set and cleared before it changes.
SignalBlock::SignalBlock() {}
SignalBlock::~SignalBlock() {}

}  // namespace host
