// The pause points in the Windows build: there is no SIGSTOP, so the host waits there for the
// test's Ctrl+C. A fire ends in its handler; the demo, whose handler only records it, goes on once
// it is recorded, so the test knows it came at that point.
#include "PausePoint.h"

#include <windows.h>

#include "Interrupts.h"

namespace host {

unsigned long PausingProcessId()
{
    return GetCurrentProcessId();
}

void PauseHere()
{
    while (!RecordedInterrupt()) Sleep(20);
}

}  // namespace host
