// A host source that reaches for the test face. It must not compile: the host program sees the
// platform's declarations and the stand-in's store face (platform/store), not the test face
// (platform/fixture). The test host_sees_no_test_face builds it with what the host program sees and
// expects the test face's header, and nothing before it, not to be found.
#include "autosig/CustomAction.h"
#include "standin/world.h"

#include "standin/audit.h"
