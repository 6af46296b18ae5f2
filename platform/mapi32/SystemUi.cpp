// In the stand-in's MAPI32.DLL the dialogs, message boxes, heap and clock are the system's own:
// there is no scripted user interface to reset between cases.
#include "../src/Internal.h"

void standin::detail::ResetUi() {}
