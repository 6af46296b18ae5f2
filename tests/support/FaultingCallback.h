// The host's side of the action's callback as the tests play it: GetSession opens a session over a
// stand-in world, GetWindow hands out the chosen window, each failing with the chosen code, and
// the calls are counted. Its calls go in the stand-in's log, where faults apply to them too.
#pragma once

#include "autosig/CustomAction.h"

namespace standin {
class World;
}

namespace support {

class FaultingCallback : public ICustomActionCallback {
public:
    explicit FaultingCallback(standin::World* pWorld) : world(pWorld) {}

    HRESULT hrGetSession = S_OK;  // a failure code makes GetSession fail with it
    HRESULT hrGetWindow = S_OK;
    HWND hwnd = reinterpret_cast<HWND>(0x1001);
    int cGetSession = 0;
    int cGetWindow = 0;
    int cReferenceCalls = 0;  // AddRef and Release: the action must never call them

    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Reserved() override;
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP GetSession(LPMAPISESSION* lppSession) override;

private:
    standin::World* world;
};

}  // namespace support
