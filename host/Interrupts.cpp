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
// The line a signal prints once a message was replaced, made before the rename; and whether the
// recorded signal came while it was set.
const char* g_szWho = "autosig-host";
char g_szReplaced[4096 + 128];
volatile std::sig_atomic_t g_cbReplaced = 0;
volatile std::sig_atomic_t g_cbRecordedReplaced = 0;

extern "C" void EndOnSignal(int sig)
{
    if (g_fTempFile) interrupts::RemoveInHandler(g_szTempFile);
    if (g_cbReplaced) interrupts::WriteInHandler(g_szReplaced, static_cast<size_t>(g_cbReplaced));
    interrupts::EndBy(sig);
}

extern "C" void RecordSignal(int sig)
{
    if (!g_recorded) {
        g_cbRecordedReplaced = g_cbReplaced;
        g_recorded = sig;
    }
    interrupts::KeepHandler(sig, RecordSignal);
}

}  // namespace

void RemoveTempFileOnSignals()
{
    g_szWho = "autosig-host fire";
    Install(EndOnSignal);
}

void RecordInterrupts()
{
    g_szWho = "autosig-host demo";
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
    // What was printed goes out first: a signal after this point ends the program at once.
    SignalBlock block;
    std::fflush(nullptr);
    const int sig = g_recorded;
    if (!sig) {
        Install(SIG_DFL);
        return;
    }
    if (g_cbRecordedReplaced) interrupts::WriteInHandler(g_szReplaced, static_cast<size_t>(g_cbRecordedReplaced));
    interrupts::EndBy(sig);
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

void MarkReplaced(const std::filesystem::path& message)
{
    SignalBlock block;
    g_cbReplaced = 0;
    if (message.empty()) return;
    const std::string line = std::string(g_szWho) + ": interrupted, but " + message.string() +
        " was already written: it has the signature\n";
    if (line.size() > sizeof g_szReplaced) return;
    std::memcpy(g_szReplaced, line.data(), line.size());
    g_cbReplaced = static_cast<std::sig_atomic_t>(line.size());
}

}  // namespace host
