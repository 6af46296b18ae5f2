// The interrupting signals on a POSIX system: SIGINT, SIGTERM, SIGHUP and SIGPIPE, set with
// sigaction and held back with the signal mask.
#include "Interrupts.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace host {

namespace {

const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t Interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kInterrupts) sigaddset(&set, sig);
    return set;
}

sigset_t g_before;
int g_cBlocks = 0;

}  // namespace

namespace interrupts {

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

void KeepHandler(int, void (*)(int)) {}  // sigaction's handler stays

void RemoveInHandler(const std::filesystem::path::value_type* szPath)
{
    ::unlink(szPath);
}

void WriteInHandler(const char* pb, size_t cb)
{
    while (cb > 0) {
        const ssize_t n = ::write(STDERR_FILENO, pb, cb);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pb += n;
        cb -= static_cast<size_t>(n);
    }
}

// In a handler the signal is held until it returns, and then ends the program; elsewhere a
// SignalBlock holds it back, so it is let through.
void EndBy(int sig)
{
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::_Exit(128 + sig);  // not reached from outside a handler; from one, the return delivers it
}

}  // namespace interrupts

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

}  // namespace host
