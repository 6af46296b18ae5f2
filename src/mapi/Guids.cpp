// Gives the interface identifiers that autosig passes to MAPI a home in this module.
#define USES_IID_IMessage
#define PLATFORM_DEFINE_GUIDS
#include "mapi/MapiPlatform.h"
