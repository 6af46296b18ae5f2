// The Windows host loads autosig.dll by name at run time, as the mail client does, and never
// links against it.
#include "ActionLoader.h"
#include "HostUi.h"

namespace host {

HMODULE ActionModule()
{
    static const HMODULE hModule = LoadLibraryA("autosig.dll");
    return hModule;
}

ICustomAction* CreateAction(std::string& error)
{
    using ExchEntryPointFn = ICustomAction*(WINAPI*)();
    const HMODULE hModule = ActionModule();
    if (!hModule) {
        error = "autosig.dll cannot be loaded (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    const auto pfn =
        reinterpret_cast<ExchEntryPointFn>(reinterpret_cast<void*>(GetProcAddress(hModule, "ExchEntryPoint")));
    if (!pfn) {
        error = "autosig.dll has no export ExchEntryPoint";
        return nullptr;
    }
    ICustomAction* pAction = pfn();
    if (!pAction) error = "the action could not be created (out of memory)";
    return pAction;
}

}  // namespace host
