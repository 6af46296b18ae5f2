#include "TestHost.h"

#include "standin/audit.h"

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
