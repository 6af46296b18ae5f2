// A place where a test can stop the host, so that a signal arrives at a known moment rather
// than after a guessed sleep. With AUTOSIG_HOST_PAUSE_AT naming the point, the host says
// "autosig-host: paused at POINT (pid N)" on standard error the first time it gets there and
// stops itself (SIGSTOP); SIGCONT lets it go on. Without the variable nothing happens. Windows
// has no such stop: there it does nothing.
#pragma once

namespace host {

// The points: after the demo's copy is made and said, and while a write-back's temporary file
// exists (made, not yet filled).
extern const char szPauseDemoCopied[];
extern const char szPauseTempFileMade[];

void PausePoint(const char* szPoint);

}  // namespace host
