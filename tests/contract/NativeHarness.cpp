// The contract test's needs in the native build: the action linked in, the stand-in's dialog
// manager with its scripted user.
#include "ContractHarness.h"

#include "standin/audit.h"
#include "standin/ui.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
extern "C" void* ExchEntryPoint();

namespace contract {

void* NewActionObject()
{
    return ExchEntryPoint();
}

void* LiveOwnerWindow()
{
    return standin::ui::HostWindow();
}

void ResetPlatform()
{
    standin::Reset();
    DllMain(standin::ui::ModuleInstance(), DLL_PROCESS_ATTACH, nullptr);
}

int32_t WithUser(int iEntry, const std::function<int32_t()>& call, void** ppvOwner)
{
    namespace ui = standin::ui;
    if (iEntry >= 0) ui::Script({ui::Select(iEntry), ui::Ok()});
    const size_t cBefore = ui::Dialogs().size();
    const int32_t hr = call();
    *ppvOwner = ui::Dialogs().size() > cBefore ? ui::Dialogs().back().parent : nullptr;
    return hr;
}

}  // namespace contract
