// The host's side of the action's callback: GetSession opens a session over the store's world,
// GetWindow hands out the host's window. The action only borrows it: its reference calls change
// nothing.
#pragma once

#include "autosig/CustomAction.h"

namespace standin {
class World;
}

namespace host {

class HostCallback : public ICustomActionCallback {
public:
    explicit HostCallback(standin::World* pWorld) : world(pWorld) {}

    HWND hwnd = nullptr;  // the owner of the action's dialog

    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Reserved() override;
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP GetSession(LPMAPISESSION* lppSession) override;

private:
    standin::World* world;
};

}  // namespace host
