#include "StoreLock.h"

namespace host {

const char szLockFileName[] = ".autosig.lock";

}  // namespace host
