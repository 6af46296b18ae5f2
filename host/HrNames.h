// Result codes by name, as a user reads them.
#pragma once

#include <string>

#include "mapi/MapiPlatform.h"

namespace host {

// "S_OK", "MAPI_E_NOT_FOUND", ...; a code without a name comes back as its hexadecimal value.
std::string HrName(HRESULT hr);

}  // namespace host
