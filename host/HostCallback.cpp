// The host's callback. The host owns it for the length of a call; the action borrows it.
#include "HostCallback.h"

#include "standin/world.h"

namespace host {

STDMETHODIMP HostCallback::QueryInterface(REFIID, void** ppvObject)
{
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) HostCallback::AddRef()
{
    return 1;
}

STDMETHODIMP_(ULONG) HostCallback::Release()
{
    return 1;
}

STDMETHODIMP HostCallback::Reserved()
{
    return E_NOTIMPL;
}

STDMETHODIMP HostCallback::GetWindow(HWND* phwnd)
{
    if (!phwnd) return E_INVALIDARG;
    *phwnd = hwnd;
    return S_OK;
}

STDMETHODIMP HostCallback::GetSession(LPMAPISESSION* lppSession)
{
    if (!lppSession) return E_INVALIDARG;
    *lppSession = world ? world->OpenSession() : nullptr;
    return *lppSession ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

}  // namespace host
