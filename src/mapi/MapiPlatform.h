// What the product takes of the platform: its declarations (the SDK's or the stand-in's, as the
// build picks them) and the property tags that not every SDK spells out.
#pragma once

#include "PlatformSdk.h"

#include "mapi/PropTags.h"
