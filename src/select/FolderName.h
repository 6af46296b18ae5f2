// The rule's parameter: the display name of one subfolder of "Signature", as the selection
// dialog returns it and the rule firing looks it up.
#pragma once

#include "mapi/MapiPlatform.h"

// The longest name the action can return: 259 characters, kept with its NUL in 260 bytes.
constexpr ULONG cchFolderNameMax = 259;
