#include "TempFiles.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace host {

namespace {

// Read by the handler: a fixed buffer, written only while the signals are held back.
char g_szTempFile[4096];
volatile std::sig_atomic_t g_fTempFile = 0;

extern "C" void OnSignal(int sig)
{
    if (g_fTempFile) {
#ifdef _WIN32
        std::remove(g_szTempFile);
#else
        ::unlink(g_szTempFile);
#endif
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

#ifdef _WIN32

// The console's Ctrl+C handler runs on a thread of its own: holding it back is not needed for
// the one path it reads, which is written before the mark is set and cleared before it changes.
SignalBlock::SignalBlock() {}
SignalBlock::~SignalBlock() {}

void RemoveTempFileOnSignals()
{
    for (int sig : {SIGINT, SIGTERM}) {
        if (std::signal(sig, OnSignal) == SIG_IGN) std::signal(sig, SIG_IGN);  // ignored stays ignored
    }
}

#else

namespace {

sigset_t Interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

sigset_t g_before;
int g_cBlocks = 0;

}  // namespace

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

void RemoveTempFileOnSignals()
{
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction before {};
        // A signal the caller ignores (a background job's SIGINT, nohup) stays ignored.
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

#endif

void MarkTempFile(const std::string& path)
{
    SignalBlock block;
    g_fTempFile = 0;
    if (path.empty() || path.size() >= sizeof g_szTempFile) return;
    std::memcpy(g_szTempFile, path.c_str(), path.size() + 1);
    g_fTempFile = 1;
}

}  // namespace host
