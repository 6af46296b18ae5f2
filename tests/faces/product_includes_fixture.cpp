// A product source that reaches for the tests' API. It must not compile: the product's include path
// holds the platform's declarations (platform/sdk) and neither the store face (platform/store) nor the
// test face (platform/fixture).
// The test product_sees_no_fixture compiles it with the product's include path and expects the
// fixture header, and nothing before it, not to be found.
#include "mapi/MapiPlatform.h"
#include "autosig/CustomAction.h"

#include "standin/world.h"
