// The pause points natively: the host stops itself (SIGSTOP) where a test asks it to.
#include "PausePoint.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace host {

void PausePoint(const char* szPoint)
{
    static bool fPaused = false;  // once: the demo passes the write-back's point at every fire
    const char* szWanted = std::getenv("AUTOSIG_HOST_PAUSE_AT");
    if (fPaused || !szWanted || std::strcmp(szWanted, szPoint) != 0) return;
    fPaused = true;
    // Standard output is left as it is: what a signal here finds printed is what it would find
    // without the pause.
    std::fprintf(stderr, "autosig-host: paused at %s (pid %ld)\n", szPoint, static_cast<long>(::getpid()));
    std::fflush(stderr);
    std::raise(SIGSTOP);
}

}  // namespace host
