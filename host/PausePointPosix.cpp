// The pause points natively: the host stops itself (SIGSTOP) where a test asks it to.
#include "PausePoint.h"

#include <csignal>

#include <unistd.h>

namespace host {

unsigned long PausingProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

void PauseHere()
{
    std::raise(SIGSTOP);
}

}  // namespace host
