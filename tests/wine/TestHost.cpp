/*
 * Brings the module under test into the process and plays one whole rule firing against it: a new
 * action, Execute under the window driver, a look at what is still held, then the final Release.
 * The remaining helpers turn optional values and audit results into text that checks can compare.
 */
#include "TestHost.h"

#include "Check.h"

#include "HeldBetweenCalls.h"
#include "standin/audit.h"

namespace e2e {

HMODULE ActionModule()
{
    // The static keeps the first result, so a failed load is remembered and not retried.
    static HMODULE hModule = LoadLibraryA("autosig.dll");
    return hModule;
}

ICustomAction* NewAction()
{
    using ExchEntryPointFn = ICustomAction*(WINAPI*)();
    const HMODULE hModule = ActionModule();
    if (!hModule) return nullptr;
    const auto pfn =
        reinterpret_cast<ExchEntryPointFn>(reinterpret_cast<void*>(GetProcAddress(hModule, "ExchEntryPoint")));
    return pfn ? pfn() : nullptr;
}

HRESULT FireRule(TestCallback& callback, WindowDriver& driver, const char* szFolder, standin::World& world,
    const standin::Message& target)
{
    ICustomAction* pAction = NewAction();
    if (!CHECK(pAction != nullptr)) return E_UNEXPECTED;
    std::vector<BYTE> eid = world.EntryIdOf(target);
    std::string folder = szFolder;
    const HRESULT hr = driver.Drive([&] {
        return pAction->Execute(
            &callback, &folder[0], static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()));
    });
    // Must come before the Release, which ends the object being examined.
    CHECK_EQ(standin::HeldBetweenCalls(), std::string());
    CHECK_EQ(pAction->Release(), 0UL);
    return hr;
}

std::string BodyText(const std::optional<std::string>& body)
{
    return body ? *body : "(none)";
}

std::string FlagText(const std::optional<bool>& flag)
{
    return flag ? (*flag ? "true" : "false") : "(unset)";
}

std::string AuditFindings()
{
    std::string why;
    standin::AuditClean(&why);
    // The findings are read first, because the reset discards them.
    standin::Reset();
    return why;
}

}  // namespace e2e
