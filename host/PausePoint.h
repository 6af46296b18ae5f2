// A place where a test can stop the host, so that a signal arrives at a known moment rather
// than after a guessed sleep. With AUTOSIG_HOST_PAUSE_AT naming the point, the host says
// "autosig-host: paused at POINT (pid N)" on standard error the first time it gets there and
// stops itself (SIGSTOP); SIGCONT lets it go on. Without the variable nothing happens. Windows
// has no such stop: there it waits for Ctrl+C (a fire ends by it; the demo records it and goes on).
#pragma once

namespace host {

// The points: after the demo's copy is made and said; while a write-back's temporary file exists
// (made, not yet filled); right after it took the message's place; as the demo is about to remove
// its copy; and when the demo, its copy removed and no signal come, is about to exit.
extern const char szPauseDemoCopied[];
extern const char szPauseTempFileMade[];
extern const char szPauseTempFileRenamed[];
extern const char szPauseDemoRemoving[];
extern const char szPauseDemoEnded[];

void PausePoint(const char* szPoint);

// Each system's half: the process's number as the test finds it, and the stop itself.
unsigned long PausingProcessId();
void PauseHere();

}  // namespace host
