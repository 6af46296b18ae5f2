// The pause points in the Windows build: none (no test there stops the host).
#include "PausePoint.h"

namespace host {

void PausePoint(const char*) {}

}  // namespace host
