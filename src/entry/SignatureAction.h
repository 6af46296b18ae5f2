// The rule action object: one per ExchEntryPoint call, reference counted by the host. It is the
// COM shell over the action: it owns what outlives a call (ActionState) and the count,
// checks the host's arguments and hands the work to the functions below it.
#pragma once

#include <cstddef>
#include <new>

#include "autosig/CustomAction.h"
#include "select/ActionState.h"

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
    STDMETHODIMP Configure(
        ICustomActionCallback* lpCallback, LPSTR lpszName1, ULONG cchName1, LPSTR lpszName2, ULONG cchName2) override;
    STDMETHODIMP GetDisplayText(ULONG ulReserved, LPSTR lpszParameter, LPSTR lpszText, ULONG cchText) override;
    STDMETHODIMP Execute(
        ICustomActionCallback* lpCallback, LPSTR lpszFolderName, ULONG cbEntryID, LPENTRYID lpEntryID) override;

private:
    ~SignatureAction() = default;  // only Release destroys

    // Field order is part of the object's contract with the host: the table pointer comes first,
    // then the state's four fields, then the count.
    ActionState state;
    ULONG cRef;
};
