// The rule action object: one per ExchEntryPoint call, reference counted by the host.
#pragma once

#include <cstddef>
#include <new>

#include "autosig/CustomAction.h"
#include "mapi/MapiHolders.h"

// Room of the selected folder name: 259 characters and the terminating NUL.
constexpr ULONG cchFolderNameMax = 259;

class SignatureAction final : public ICustomAction {
public:
    SignatureAction();

    // Memory for the object comes from the process heap, so a failed allocation is a null result
    // rather than an exception, and the module needs nothing of the C++ runtime's allocator.
    static void* operator new(size_t cb, const std::nothrow_t&) noexcept;
    static void operator delete(void* pv) noexcept;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Reserved1(ULONG ulReserved1, ULONG ulReserved2) override;
    STDMETHODIMP Reserved2() override;
    STDMETHODIMP Configure(ICustomActionCallback* lpCallback, LPSTR lpszName1, ULONG cchName1, LPSTR lpszName2,
        ULONG cchName2) override;
    STDMETHODIMP GetDisplayText(ULONG ulReserved, LPSTR lpszParameter, LPSTR lpszText, ULONG cchText) override;
    STDMETHODIMP Execute(ICustomActionCallback* lpCallback, LPSTR lpszFolderName, ULONG cbEntryID,
        LPENTRYID lpEntryID) override;

    // Opens the default store into lpStore and its top-level "Signature" folder into lpFolder.
    HRESULT LocateSignatureFolder();

    // What the selection dialog reads and fills while this object owns it.
    IMAPIFolder* SignatureFolder() const { return lpFolder.Get(); }
    LPSTR FolderNameBuffer() { return szFolderName; }

private:
    ~SignatureAction();  // only Release destroys

    // Field order is part of the object's contract with the host; the table pointer comes first.
    ComRef<IMsgStore> lpStore;
    CHAR szFolderName[cchFolderNameMax + 1];
    ComRef<IMAPIFolder> lpFolder;
    ComRef<IMAPISession> lpSession;
    ULONG cRef;
};

// The module's instance handle, kept at process attach; dialog template 101 is loaded from it.
extern HINSTANCE g_hInstance;
// The object whose selection dialog is open, null at all other times.
extern SignatureAction* volatile g_pDialogOwner;
