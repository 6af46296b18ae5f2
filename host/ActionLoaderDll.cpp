// The Windows host loads autosig.dll by name at run time, as the mail client does, and never
// links against it.
#include "ActionLoader.h"
#include "HostUi.h"

#include <cstring>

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

namespace {

// The module reads the clock of its draw through its import of GetSystemTimeAsFileTime. To fix
// that clock, the host points the import's slot in the loaded module at a clock of its own, the
// way a test host intercepts an import; the module's file and its other imports are untouched.
const char szClockImport[] = "GetSystemTimeAsFileTime";

uint32_t g_drawClock = 0;

void WINAPI FixedSystemTime(LPFILETIME lpTime)
{
    // 100-nanosecond ticks since 1601; 11644473600 seconds lie between 1601 and 1970.
    const ULONGLONG ullTicks = (11644473600ULL + g_drawClock) * 10000000ULL;
    lpTime->dwLowDateTime = static_cast<DWORD>(ullTicks);
    lpTime->dwHighDateTime = static_cast<DWORD>(ullTicks >> 32);
}

// The slot of the loaded module's import address table that holds szName, or null.
void** ImportSlot(HMODULE hModule, const char* szName)
{
    auto* pBase = reinterpret_cast<BYTE*>(hModule);
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return nullptr;
    for (auto* pImport = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress); pImport->Name;
         ++pImport) {
        // The names stay in the lookup table; the address table now holds the bound functions.
        if (pImport->OriginalFirstThunk == 0) continue;
        auto* pName = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pImport->OriginalFirstThunk);
        auto* pSlot = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pImport->FirstThunk);
        for (; pName->u1.AddressOfData; ++pName, ++pSlot) {
            if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal)) continue;
            const auto* pByName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(pBase + pName->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(pByName->Name), szName) == 0)
                return reinterpret_cast<void**>(&pSlot->u1.Function);
        }
    }
    return nullptr;
}

}  // namespace

bool SetDrawClock(uint32_t seconds, std::string& error)
{
    const HMODULE hModule = ActionModule();
    if (!hModule) {
        error = "autosig.dll cannot be loaded (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    g_drawClock = seconds;
    static void** const ppSlot = ImportSlot(hModule, szClockImport);
    if (!ppSlot) {
        error = std::string("--at: autosig.dll does not import ") + szClockImport + ", so its clock cannot be set";
        return false;
    }
    void* const pfnFixed = reinterpret_cast<void*>(&FixedSystemTime);
    if (*ppSlot == pfnFixed) return true;
    DWORD dwOld = 0;
    if (!VirtualProtect(ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld)) {
        error =
            "--at: the clock import of autosig.dll cannot be changed (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    *ppSlot = pfnFixed;
    VirtualProtect(ppSlot, sizeof(void*), dwOld, &dwOld);
    return true;
}

}  // namespace host
