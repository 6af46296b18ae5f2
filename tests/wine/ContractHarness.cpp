// The contract test's needs in the Windows build: the shipped autosig.dll loaded by name, the
// system's dialog driven by the window driver.
#include "../contract/ContractHarness.h"

#include "TestHost.h"
#include "WindowDriver.h"
#include "standin/audit.h"

namespace contract {

void* NewActionObject()
{
    return e2e::NewAction();
}

void* LiveOwnerWindow()
{
    return e2e::HostWindow();
}

void ResetPlatform()
{
    standin::Reset();
}

int32_t WithUser(int iEntry, const std::function<int32_t()>& call, void** ppvOwner)
{
    e2e::WindowDriver driver(e2e::ActionModule());
    if (iEntry >= 0) driver.Script({e2e::ClickEntry(iEntry), e2e::ClickOk()});
    const int32_t hr = driver.Drive(call);
    *ppvOwner = driver.dialogs.empty() ? nullptr : driver.dialogs.back().owner;
    return hr;
}

}  // namespace contract
