#include "TestHost.h"

#include "standin/audit.h"

// {00020E11-0000-0000-C000-000000000046}: the host knows the action's interface by this number.
extern "C" const IID IID_ICustomAction = {0x00020E11, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace e2e {

HMODULE ActionModule()
{
    static HMODULE hModule = LoadLibraryA("autosig.dll");
    return hModule;
}

ICustomAction* NewAction()
{
    using ExchEntryPointFn = ICustomAction*(WINAPI*)();
    const HMODULE hModule = ActionModule();
    if (!hModule) return nullptr;
    const auto pfn = reinterpret_cast<ExchEntryPointFn>(reinterpret_cast<void*>(GetProcAddress(hModule, "ExchEntryPoint")));
    return pfn ? pfn() : nullptr;
}

std::string BodyText(const std::optional<std::string>& body) { return body ? *body : "(none)"; }

std::string FlagText(const std::optional<bool>& flag) { return flag ? (*flag ? "true" : "false") : "(unset)"; }

std::string AuditFindings()
{
    std::string why;
    standin::AuditClean(&why);
    standin::Reset();
    return why;
}

}  // namespace e2e
