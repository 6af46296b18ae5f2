// The action's public contract with the mail client's rules engine: the interface the host calls
// (ICustomAction, known by IID_ICustomAction), and the callback the host lends to it
// (ICustomActionCallback). The action, the host program and the tests all take it from here.
// It stands on its own: it brings in the platform's declarations it needs.
#pragma once

#include "PlatformSdk.h"

// {00020E11-0000-0000-C000-000000000046}: the number by which the host asks for the interface.
extern "C" inline const IID IID_ICustomAction = {
    0x00020E11, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The host's side. Only GetWindow (fifth slot) and GetSession (sixth) are ever called; the
// callback is borrowed for one operation and never kept, added to or released.
struct ICustomActionCallback : public IUnknown {
    STDMETHOD(Reserved)() PURE;
    STDMETHOD(GetWindow)(HWND* phwnd) PURE;
    STDMETHOD(GetSession)(LPMAPISESSION* lppSession) PURE;
};

// The action's side, in the order of its operation table.
struct ICustomAction : public IUnknown {
    STDMETHOD(Reserved1)(ULONG ulReserved1, ULONG ulReserved2) PURE;
    STDMETHOD(Reserved2)() PURE;
    STDMETHOD(Configure)
    (ICustomActionCallback* lpCallback, LPSTR lpszName1, ULONG cchName1, LPSTR lpszName2, ULONG cchName2) PURE;
    STDMETHOD(GetDisplayText)(ULONG ulReserved, LPSTR lpszParameter, LPSTR lpszText, ULONG cchText) PURE;
    STDMETHOD(Execute)
    (ICustomActionCallback* lpCallback, LPSTR lpszFolderName, ULONG cbEntryID, LPENTRYID lpEntryID) PURE;
};
