// Gives the interface identifiers that autosig passes to MAPI a home in this module.
#define AUTOSIG_DEFINE_GUIDS
#include "mapi/MapiPlatform.h"
