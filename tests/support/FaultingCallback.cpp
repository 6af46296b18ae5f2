// The host's callback as the tests play it. The action only borrows the
// callback, so its reference calls are counted as faults of the action.
#include "FaultingCallback.h"

#include "standin/audit.h"
#include "standin/world.h"

namespace support {

namespace {

constexpr const char* szObject = "callback";

HRESULT WrongCall(int& cReferenceCalls, const char* op)
{
    ++cReferenceCalls;
    return standin::EndOutsideCall(standin::BeginOutsideCall(op, szObject, false), E_UNEXPECTED);
}

}  // namespace

STDMETHODIMP FaultingCallback::QueryInterface(REFIID, void** ppvObject)
{
    if (ppvObject) *ppvObject = nullptr;
    WrongCall(cReferenceCalls, "ICustomActionCallback::QueryInterface");
    return E_NOINTERFACE;
}

// The test owns the callback: reference calls change nothing.
STDMETHODIMP_(ULONG) FaultingCallback::AddRef()
{
    WrongCall(cReferenceCalls, "ICustomActionCallback::AddRef");
    return 1;
}

STDMETHODIMP_(ULONG) FaultingCallback::Release()
{
    WrongCall(cReferenceCalls, "ICustomActionCallback::Release");
    return 1;
}

STDMETHODIMP FaultingCallback::Reserved()
{
    WrongCall(cReferenceCalls, "ICustomActionCallback::Reserved");
    return E_NOTIMPL;
}

STDMETHODIMP FaultingCallback::GetWindow(HWND* phwnd)
{
    const standin::OutsideCall call = standin::BeginOutsideCall("ICustomActionCallback::GetWindow", szObject);
    ++cGetWindow;
    HRESULT hr = call.fault != S_OK ? call.fault : hrGetWindow;
    if (!phwnd) {
        hr = E_INVALIDARG;
    } else {
        *phwnd = SUCCEEDED(hr) ? hwnd : nullptr;
    }
    return standin::EndOutsideCall(call, hr);
}

// Without a world the session handed out is null, as a host that gets it wrong would do.
STDMETHODIMP FaultingCallback::GetSession(LPMAPISESSION* lppSession)
{
    const standin::OutsideCall call = standin::BeginOutsideCall("ICustomActionCallback::GetSession", szObject);
    ++cGetSession;
    HRESULT hr = call.fault != S_OK ? call.fault : hrGetSession;
    if (!lppSession) {
        hr = E_INVALIDARG;
    } else {
        *lppSession = nullptr;
        if (SUCCEEDED(hr) && world) *lppSession = world->OpenSession();
    }
    return standin::EndOutsideCall(call, hr);
}

}  // namespace support
