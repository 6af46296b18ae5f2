/*
 * Turns the host's COM calls into calls of ConfigureRule, CopyDisplayText and ExecuteRule and
 * hands their result codes back unchanged. Null pointers are refused here because those functions
 * do not test for them. Configure and Execute share one ActionState, so a folder or session left
 * by one is still held when the other starts.
 */
#include "entry/SignatureAction.h"

#include "append/Execute.h"
#include "select/Configure.h"

// The creator's reference is counted here, so ExchEntryPoint can return the object without an
// AddRef.
SignatureAction::SignatureAction() : cRef(1) {}

void* SignatureAction::operator new(size_t cb, const std::nothrow_t&) noexcept
{
    return HeapAlloc(GetProcessHeap(), 0, cb);
}

void SignatureAction::operator delete(void* pv) noexcept
{
    if (pv) HeapFree(GetProcessHeap(), 0, pv);
}

STDMETHODIMP SignatureAction::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_ICustomAction)) return E_NOINTERFACE;
    *ppvObject = static_cast<ICustomAction*>(this);
    AddRef();
    return S_OK;
}

// The host calls on one thread, one operation at a time: plain arithmetic is the contract.
STDMETHODIMP_(ULONG) SignatureAction::AddRef()
{
    return ++cRef;
}

STDMETHODIMP_(ULONG) SignatureAction::Release()
{
    // The count is copied first because cRef is gone once the object has deleted itself.
    const ULONG c = --cRef;
    if (c == 0) delete this;
    return c;
}

STDMETHODIMP SignatureAction::Reserved1(ULONG, ULONG)
{
    return S_OK;
}

STDMETHODIMP SignatureAction::Reserved2()
{
    return S_OK;
}

STDMETHODIMP SignatureAction::Configure(
    ICustomActionCallback* lpCallback, LPSTR lpszName1, ULONG cchName1, LPSTR lpszName2, ULONG cchName2)
{
    // The sizes are not tested here; ConfigureRule compares them with the chosen name's length.
    if (!lpCallback || !lpszName1 || !lpszName2) return E_INVALIDARG;
    return ConfigureRule(lpCallback, state, lpszName1, cchName1, lpszName2, cchName2);
}

STDMETHODIMP SignatureAction::GetDisplayText(ULONG, LPSTR lpszParameter, LPSTR lpszText, ULONG cchText)
{
    if (!lpszParameter || !lpszText) return E_INVALIDARG;
    return CopyDisplayText(lpszParameter, lpszText, cchText);
}

STDMETHODIMP SignatureAction::Execute(
    ICustomActionCallback* lpCallback, LPSTR lpszFolderName, ULONG cbEntryID, LPENTRYID lpEntryID)
{
    // cbEntryID is the host's to vouch for. A null callback would be called: refused too.
    if (!lpCallback || !lpszFolderName || !lpEntryID) return E_INVALIDARG;
    return ExecuteRule(lpCallback, state, lpszFolderName, cbEntryID, lpEntryID);
}
