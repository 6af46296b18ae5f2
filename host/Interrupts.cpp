#include "Interrupts.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace host {

namespace {

#ifdef _WIN32
const int kInterrupts[] = {SIGINT, SIGTERM};
#else
const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
#endif

// Read by the handler: a fixed buffer of the system's own spelling of the path (wide on Windows,
// where a narrow one would be read in the ANSI code page), written only while the signals are
// held back.
std::filesystem::path::value_type g_szTempFile[4096];
volatile std::sig_atomic_t g_fTempFile = 0;
volatile std::sig_atomic_t g_recorded = 0;

extern "C" void EndOnSignal(int sig)
{
    if (g_fTempFile) {
#ifdef _WIN32
        _wremove(g_szTempFile);
#else
        ::unlink(g_szTempFile);
#endif
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void RecordSignal(int sig)
{
    if (!g_recorded) g_recorded = sig;
#ifdef _WIN32
    std::signal(sig, RecordSignal);  // the system resets it to the default before each call
#endif
}

#ifdef _WIN32

void Install(void (*handler)(int))
{
    for (int sig : kInterrupts) {
        if (std::signal(sig, handler) == SIG_IGN) std::signal(sig, SIG_IGN);  // ignored stays ignored
    }
}

void Unblock(int) {}

#else

sigset_t Interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kInterrupts) sigaddset(&set, sig);
    return set;
}

// Without SA_RESTART: a write to a full pipe or a wait is cut short, so the demo sees the signal soon.
void Install(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int sig : kInterrupts) {
        struct sigaction before {};
        // A signal the caller ignores (a background job's SIGINT, nohup) stays ignored.
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

void Unblock(int sig)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

sigset_t g_before;
int g_cBlocks = 0;

#endif

}  // namespace

#ifdef _WIN32

// The console's Ctrl+C handler runs on a thread of its own: holding it back is not needed for
// the one path it reads, which is written before the mark is set and cleared before it changes.
SignalBlock::SignalBlock() {}
SignalBlock::~SignalBlock() {}

#else

SignalBlock::SignalBlock()
{
    if (g_cBlocks++ == 0) {
        const sigset_t set = Interrupts();
        sigprocmask(SIG_BLOCK, &set, &g_before);
    }
}

SignalBlock::~SignalBlock()
{
    if (--g_cBlocks == 0) sigprocmask(SIG_SETMASK, &g_before, nullptr);
}

#endif

void RemoveTempFileOnSignals()
{
    Install(EndOnSignal);
}

void RecordInterrupts()
{
    Install(RecordSignal);
}

int RecordedInterrupt()
{
    return g_recorded;
}

void EndByRecordedInterrupt()
{
    // Held back while the record is read: one that comes after it is no longer only recorded
    // (nothing is left to clean up) but ends the program as it would have without a handler.
    SignalBlock block;
    const int sig = g_recorded;
    if (!sig) {
        Install(SIG_DFL);
        return;
    }
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    Unblock(sig);
    std::raise(sig);
    std::_Exit(128 + sig);  // where raising it did not end the program
}

void MarkTempFile(const std::filesystem::path& path)
{
    SignalBlock block;
    g_fTempFile = 0;
    const auto& native = path.native();
    if (native.empty() || native.size() >= sizeof g_szTempFile / sizeof g_szTempFile[0]) return;
    std::memcpy(g_szTempFile, native.c_str(), (native.size() + 1) * sizeof g_szTempFile[0]);
    g_fTempFile = 1;
}

}  // namespace host
