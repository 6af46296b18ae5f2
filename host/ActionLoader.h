// Loads the action as the mail client does and hands out new action objects.
#pragma once

#include <string>

#include "autosig/CustomAction.h"

namespace host {

// A new action object with one reference for the caller, or null with a reason.
ICustomAction* CreateAction(std::string& error);

}  // namespace host
