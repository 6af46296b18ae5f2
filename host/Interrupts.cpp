#include "Interrupts.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

using interrupts::Install;

namespace {

// Read by the handler: a fixed buffer of the system's own spelling of the path (wide on Windows,
// where a narrow one would be read in the ANSI code page), written only while the signals are
// held back.
std::filesystem::path::value_type g_szTempFile[4096];
volatile std::sig_atomic_t g_fTempFile = 0;
volatile std::sig_atomic_t g_recorded = 0;

extern "C" void EndOnSignal(int sig)
{
    if (g_fTempFile) interrupts::RemoveInHandler(g_szTempFile);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void RecordSignal(int sig)
{
    if (!g_recorded) g_recorded = sig;
    interrupts::KeepHandler(sig, RecordSignal);
}

}  // namespace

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
    interrupts::Unblock(sig);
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
