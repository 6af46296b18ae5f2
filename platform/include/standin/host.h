// The host's side of the action's callback, as a test or the host program sets it up.
#pragma once

#include "entry/CustomAction.h"

namespace standin {

class World;

class HostCallback : public ICustomActionCallback {
public:
    explicit HostCallback(World* pWorld) : world(pWorld) {}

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
    World* world;
};

}  // namespace standin
