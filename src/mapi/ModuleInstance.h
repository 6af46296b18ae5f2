// The module's instance handle, kept at process attach and only read afterwards: the selection
// dialog's template is loaded from it.
#pragma once

#include "mapi/MapiPlatform.h"

extern HINSTANCE g_hInstance;
