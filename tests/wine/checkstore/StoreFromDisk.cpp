// The tests' stand-in MAPI32.DLL for programs that log on to the user's own store (build/mingw/
// checkstore/MAPI32.DLL, never shipped): its MAPILogonEx opens a session over a store on disk,
// loaded whole by the host's DiskStore, and the DLL writes its call log to a file as it goes. Set
// by the environment of the process that loads it:
//
//   AUTOSIG_STANDIN_STORE   the store on disk (a Windows path); unset, or no store: logons fail
//                           with MAPI_E_LOGON_FAILED
//   AUTOSIG_STANDIN_LOG     a file the call log is appended to, a line a call as each one ends:
//                           index, op, object, flags (0x%08X), result (0x%08X), detail, separated
//                           by tabs, the detail's tabs, line ends, backslashes and other control
//                           bytes escaped (\t \n \r \\ \xNN); calls still open when the DLL is
//                           unloaded, with the result 0x8000000A; lines starting with "#" say why
//                           a logon found no store
//   AUTOSIG_STANDIN_INIT    an HRESULT in hex ("0x80004005"): every MAPIInitialize returns it
//   AUTOSIG_STANDIN_LOGON   the same for every MAPILogonEx ("0x80040111", "0x80040113", ...)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DiskStore.h"
#include "standin/audit.h"
#include "../../../platform/src/Provider.h"

namespace {

std::FILE* g_log = nullptr;
std::vector<std::unique_ptr<host::DiskStore>>* g_stores = nullptr;  // one per logon, kept until unloaded

std::wstring Env(const wchar_t* szName)
{
    wchar_t sz[32768];
    const DWORD cch = GetEnvironmentVariableW(szName, sz, sizeof sz / sizeof sz[0]);
    return cch && cch < sizeof sz / sizeof sz[0] ? std::wstring(sz, cch) : std::wstring();
}

std::string Escaped(const std::string& s)
{
    std::string out;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\x%02X", c);
            out += sz;
        } else
            out += ch;
    }
    return out;
}

void WriteCall(const standin::detail::LoggedCall& call)
{
    std::fprintf(g_log, "%u\t%s\t%s\t0x%08lX\t0x%08lX\t%s\n", static_cast<unsigned>(call.index), call.op.c_str(),
        Escaped(call.object).c_str(), static_cast<unsigned long>(call.flags), static_cast<unsigned long>(call.hr),
        Escaped(call.detail).c_str());
    std::fflush(g_log);  // a crash still leaves every call before it
}

void Note(const std::string& why)
{
    if (!g_log) return;
    std::fprintf(g_log, "# %s\n", Escaped(why).c_str());
    std::fflush(g_log);
}

HRESULT StoreFromDisk(LPCSTR, standin::World** ppWorld)
{
    const std::wstring path = Env(L"AUTOSIG_STANDIN_STORE");
    if (path.empty()) {
        Note("logon: AUTOSIG_STANDIN_STORE is not set");
        return MAPI_E_LOGON_FAILED;
    }
    auto store = std::make_unique<host::DiskStore>();
    std::string error;
    if (!store->Open(host::fs::path(path), error) || !store->LoadAll(error)) {
        Note("logon: " + error);
        return MAPI_E_LOGON_FAILED;
    }
    *ppWorld = &store->world;
    g_stores->push_back(std::move(store));
    return S_OK;
}

void FailEvery(const wchar_t* szVariable, const char* szOp)
{
    const std::wstring value = Env(szVariable);
    if (value.empty()) return;
    wchar_t* end = nullptr;
    const unsigned long hr = std::wcstoul(value.c_str(), &end, 16);
    if (*end == L'\0') standin::FailOn(szOp, 0, static_cast<HRESULT>(hr));
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_stores = new std::vector<std::unique_ptr<host::DiskStore>>;
        const std::wstring logPath = Env(L"AUTOSIG_STANDIN_LOG");
        if (!logPath.empty() && (g_log = _wfopen(logPath.c_str(), L"ab")) != nullptr)
            standin::detail::SetCallSink(WriteCall);
        FailEvery(L"AUTOSIG_STANDIN_INIT", "MAPIInitialize");
        FailEvery(L"AUTOSIG_STANDIN_LOGON", "MAPILogonEx");
        standin::detail::SetLogonSource(StoreFromDisk);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        standin::detail::FlushCallSink();
        standin::detail::SetCallSink(nullptr);
        if (g_log) std::fclose(g_log);
        g_log = nullptr;
        // The stores stay: objects the program never released may still point into them.
    }
    return TRUE;
}
