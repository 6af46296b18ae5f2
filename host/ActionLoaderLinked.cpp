// The native host links the action in and starts it as the loader would.
#include "ActionLoader.h"
#include "standin/user.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
extern "C" ICustomAction* WINAPI ExchEntryPoint();

namespace host {

ICustomAction* CreateAction(std::string& error)
{
    static const BOOL fAttached = DllMain(standin::ui::ModuleInstance(), DLL_PROCESS_ATTACH, nullptr);
    (void)fAttached;
    ICustomAction* pAction = ExchEntryPoint();
    if (!pAction) error = "the action could not be created (out of memory)";
    return pAction;
}

}  // namespace host
