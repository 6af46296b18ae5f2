// The host's callback as a test or the host program sets it up: GetSession opens a session over
// the world, GetWindow hands out the chosen window, each failing with the chosen code. The
// action only borrows the callback, so its reference calls are counted as faults of the action.
#include "standin/host.h"

#include "Internal.h"
#include "standin/world.h"

namespace standin {

namespace {

constexpr const char* szObject = "callback";

HRESULT WrongCall(int& cReferenceCalls, const char* op)
{
    ++cReferenceCalls;
    const detail::CallEntry call = detail::BeginCall(op, szObject, 0, 0, "", false);
    return detail::Done(call, E_UNEXPECTED);
}

}  // namespace

STDMETHODIMP HostCallback::QueryInterface(REFIID, void** ppvObject)
{
    if (ppvObject) *ppvObject = nullptr;
    WrongCall(cReferenceCalls, "ICustomActionCallback::QueryInterface");
    return E_NOINTERFACE;
}

// The test owns the callback: reference calls change nothing.
STDMETHODIMP_(ULONG) HostCallback::AddRef()
{
    WrongCall(cReferenceCalls, "ICustomActionCallback::AddRef");
    return 1;
}

STDMETHODIMP_(ULONG) HostCallback::Release()
{
    WrongCall(cReferenceCalls, "ICustomActionCallback::Release");
    return 1;
}

STDMETHODIMP HostCallback::Reserved()
{
    WrongCall(cReferenceCalls, "ICustomActionCallback::Reserved");
    return E_NOTIMPL;
}

STDMETHODIMP HostCallback::GetWindow(HWND* phwnd)
{
    const detail::CallEntry call = detail::BeginCall("ICustomActionCallback::GetWindow", szObject);
    ++cGetWindow;
    HRESULT hr = call.fault != S_OK ? call.fault : hrGetWindow;
    if (!phwnd) {
        hr = E_INVALIDARG;
    } else {
        *phwnd = SUCCEEDED(hr) ? hwnd : nullptr;
    }
    return detail::Done(call, hr);
}

// Without a world the session handed out is null, as a host that gets it wrong would do.
STDMETHODIMP HostCallback::GetSession(LPMAPISESSION* lppSession)
{
    const detail::CallEntry call = detail::BeginCall("ICustomActionCallback::GetSession", szObject);
    ++cGetSession;
    HRESULT hr = call.fault != S_OK ? call.fault : hrGetSession;
    if (!lppSession) {
        hr = E_INVALIDARG;
    } else {
        *lppSession = nullptr;
        if (SUCCEEDED(hr) && world) *lppSession = world->OpenSession();
    }
    return detail::Done(call, hr);
}

}  // namespace standin
