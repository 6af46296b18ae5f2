#include "PausePoint.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace host {

const char szPauseDemoCopied[] = "demo-copied";
const char szPauseTempFileMade[] = "temp-file-made";
const char szPauseTempFileRenamed[] = "temp-file-renamed";
const char szPauseDemoRemoving[] = "demo-removing";
const char szPauseDemoEnded[] = "demo-ended";

void PausePoint(const char* szPoint)
{
#ifndef _WIN32
    static bool fPaused = false;  // once: the demo passes the write-back's point at every fire
    const char* szWanted = std::getenv("AUTOSIG_HOST_PAUSE_AT");
    if (fPaused || !szWanted || std::strcmp(szWanted, szPoint) != 0) return;
    fPaused = true;
    std::fflush(stdout);
    std::fprintf(stderr, "autosig-host: paused at %s (pid %ld)\n", szPoint, static_cast<long>(::getpid()));
    std::fflush(stderr);
    std::raise(SIGSTOP);
#else
    (void)szPoint;
#endif
}

}  // namespace host
