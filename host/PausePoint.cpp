#include "PausePoint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

const char szPauseDemoCopied[] = "demo-copied";
const char szPauseTempFileMade[] = "temp-file-made";
const char szPauseTempFileRenamed[] = "temp-file-renamed";
const char szPauseDemoRemoving[] = "demo-removing";
const char szPauseDemoEnded[] = "demo-ended";

void PausePoint(const char* szPoint)
{
    static bool fPaused = false;  // once: the demo passes the write-back's point at every fire
    const char* szWanted = std::getenv("AUTOSIG_HOST_PAUSE_AT");
    if (fPaused || !szWanted || std::strcmp(szWanted, szPoint) != 0) return;
    fPaused = true;
    // Standard output is left as it is: what a signal here finds printed is what it would find
    // without the pause.
    std::fprintf(stderr, "autosig-host: paused at %s (pid %lu)\n", szPoint, PausingProcessId());
    std::fflush(stderr);
    PauseHere();
}

}  // namespace host
