// MAPIInitialize, MAPIUninitialize and MAPILogonEx: a session over a World, granted between a
// MAPIInitialize that succeeded and its MAPIUninitialize.
#include <string>

#include "Provider.h"

namespace standin::detail {
namespace {

#ifndef MAPI_BG_SESSION
#define MAPI_BG_SESSION ((ULONG)0x00200000)
#endif

// Every flag the platform documents for MAPILogonEx; any other is refused.
constexpr ULONG kLogonFlags = MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_ALLOW_OTHERS | MAPI_EXPLICIT_PROFILE |
    MAPI_EXTENDED | MAPI_USE_DEFAULT | MAPI_FORCE_DOWNLOAD | MAPI_SERVICE_UI_ALWAYS | MAPI_NO_MAIL | MAPI_NT_SERVICE |
    MAPI_PASSWORD_UI | MAPI_TIMEOUT_SHORT | MAPI_BG_SESSION | MAPI_UNICODE;

ULONG g_cInitialized = 0;  // MAPIInitialize calls that succeeded, less the MAPIUninitialize calls
// While this is null, MAPILogonEx falls back on NewestWorld().
LogonSource g_source = nullptr;

// Describes the arguments for the log. The password's text stays out; only whether one was given
// is shown. A wide name is not read, since its bytes are not a char string. A profile Test with no
// password and window 0 gives profile="Test" password=null ui=0.
std::string LogonDetail(ULONG_PTR ulUIParam, LPTSTR lpszProfileName, LPTSTR lpszPassword, FLAGS flFlags)
{
    std::string profile = "null";
    if (lpszProfileName) profile = (flFlags & MAPI_UNICODE) ? "(wide)" : "\"" + std::string(lpszProfileName) + "\"";
    return "profile=" + profile + " password=" + (lpszPassword ? "given" : "null") + " ui=" + std::to_string(ulUIParam);
}

}  // namespace

void SetLogonSource(LogonSource source)
{
    g_source = source;
}

// Clears only the count; the logon source stays set.
void ResetLogon()
{
    g_cInitialized = 0;
}

}  // namespace standin::detail

using namespace standin::detail;

extern "C" HRESULT STDAPICALLTYPE MAPIInitialize(LPVOID lpMapiInit)
{
    const auto* init = static_cast<const MAPIINIT_0*>(lpMapiInit);
    const CallEntry e = Recording() ? BeginCall("MAPIInitialize", "", init ? init->ulFlags : 0, 0,
                                          init ? "version=" + std::to_string(init->ulVersion) : std::string("null"))
                                    : CallEntry{0, S_OK};
    // A planned failure returns before the count rises, so it needs no matching MAPIUninitialize.
    if (FAILED(e.fault)) return Done(e, e.fault);
    ++g_cInitialized;
    return Done(e, S_OK);
}

extern "C" void STDAPICALLTYPE MAPIUninitialize(void)
{
    const CallEntry e =
        Recording() ? BeginCall("MAPIUninitialize", "", 0, 0, std::string(), false) : CallEntry{0, S_OK};
    // The count is unsigned: taking one from 0 would wrap to a huge value, and MAPILogonEx would
    // then take the system for initialized.
    if (g_cInitialized == 0)
        Problem("MAPIUninitialize without a MAPIInitialize that succeeded");
    else
        --g_cInitialized;
    Done(e, S_OK);
}

extern "C" HRESULT STDAPICALLTYPE MAPILogonEx(
    ULONG_PTR ulUIParam, LPTSTR lpszProfileName, LPTSTR lpszPassword, FLAGS flFlags, LPMAPISESSION* lppSession)
{
    const CallEntry e = Recording()
        ? BeginCall("MAPILogonEx", "", flFlags, 0, LogonDetail(ulUIParam, lpszProfileName, lpszPassword, flFlags))
        : CallEntry{0, S_OK};
    if (!lppSession) return Done(e, MAPI_E_INVALID_PARAMETER);
    *lppSession = nullptr;
    // The order decides which error wins: a missing MAPIInitialize comes before a planned fault,
    // and that before unknown flags. In each case *lppSession is already null.
    if (g_cInitialized == 0) return Done(e, MAPI_E_NOT_INITIALIZED);
    if (FAILED(e.fault)) return Done(e, e.fault);
    if (flFlags & ~kLogonFlags) return Done(e, MAPI_E_UNKNOWN_FLAGS);
    // An empty char name counts as no name. A wide name counts as given without a look at its
    // text.
    const bool fNamed = lpszProfileName && ((flFlags & MAPI_UNICODE) || *lpszProfileName);
    // Without a name, the system takes the default profile only when told to, or asks the user.
    if (!fNamed && !(flFlags & (MAPI_USE_DEFAULT | MAPI_LOGON_UI))) return Done(e, MAPI_E_LOGON_FAILED);
    standin::World* world = nullptr;
    HRESULT hr = S_OK;
    // The source receives only a char name; for a wide name or none it gets null. When it reports
    // success it must have set world, which is dereferenced below.
    if (g_source)
        hr = g_source(fNamed && !(flFlags & MAPI_UNICODE) ? lpszProfileName : nullptr, &world);
    else if (!(world = NewestWorld()))
        hr = MAPI_E_LOGON_FAILED;
    if (FAILED(hr)) return Done(e, hr);
    *lppSession = world->OpenSession();
    return Done(e, *lppSession ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY);
}
