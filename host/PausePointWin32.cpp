// The pause points in the Windows build: there is no SIGSTOP, so the host waits there for the
// test's Ctrl+C. A fire ends in its handler; the demo, whose handler only records it, goes on once
// it is recorded, so the test knows it came at that point.
#include "PausePoint.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Interrupts.h"

namespace host {

void PausePoint(const char* szPoint)
{
    static bool fPaused = false;  // once: the demo passes the write-back's point at every fire
    const char* szWanted = std::getenv("AUTOSIG_HOST_PAUSE_AT");
    if (fPaused || !szWanted || std::strcmp(szWanted, szPoint) != 0) return;
    fPaused = true;
    std::fprintf(stderr, "autosig-host: paused at %s (pid %lu)\n", szPoint, GetCurrentProcessId());
    std::fflush(stderr);
    while (!RecordedInterrupt()) Sleep(20);
}

}  // namespace host
