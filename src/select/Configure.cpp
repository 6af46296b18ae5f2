#include <cstring>

#include "entry/SignatureAction.h"
#include "resource.h"
#include "select/SelectionDialog.h"

namespace {

void* volatile* DialogOwnerSlot()
{
    return reinterpret_cast<void* volatile*>(&g_pDialogOwner);
}

}  // namespace

STDMETHODIMP SignatureAction::Configure(ICustomActionCallback* lpCallback, LPSTR lpszName1, ULONG cchName1,
    LPSTR lpszName2, ULONG cchName2)
{
    if (!lpCallback || !lpszName1 || !lpszName2) return E_INVALIDARG;
    // One selection dialog per process: the open one must keep its owner, folder and name, so a
    // second Configure touches nothing while it is up.
    if (g_pDialogOwner) return MAPI_E_BUSY;

    lpSession.Reset();
    LPMAPISESSION lpNewSession = nullptr;  // filled only on success
    HRESULT hr = lpCallback->GetSession(&lpNewSession);
    if (FAILED(hr)) return hr;
    *lpSession.Out() = lpNewSession;

    hr = LocateSignatureFolder();
    if (FAILED(hr)) {
        lpSession.Reset();
        return hr;
    }
    // No "Signature" folder is not an error here: the dialog shows an empty list.

    HWND hwndParent = nullptr;
    hr = lpCallback->GetWindow(&hwndParent);
    if (FAILED(hr)) return hr;

    // Claimed by an atomic exchange, not a lock: whoever lost the race gives up at once.
    if (InterlockedCompareExchangePointer(DialogOwnerSlot(), this, nullptr) != nullptr) return MAPI_E_BUSY;
    TakeDialogInitialised();  // forget any earlier dialog
    INT_PTR nResult = DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_SIGNATURE_FOLDER), hwndParent,
        SelectionDialogProc, 0);
    // 0 without WM_INITDIALOG: no dialog was created (the owner window is not valid).
    if (nResult == 0 && !TakeDialogInitialised()) nResult = -1;
    InterlockedExchangePointer(DialogOwnerSlot(), nullptr);

    // 1 is Cancel (S_FALSE), -1 a dialog that could not be created; either goes back unchanged.
    if (nResult != 0) return static_cast<HRESULT>(nResult);

    // Both sizes are tested before either buffer is written.
    const size_t cch = strlen(szFolderName);
    if (cch > cchName1 || cch > cchName2) return TYPE_E_BUFFERTOOSMALL;
    memcpy(lpszName1, szFolderName, cch + 1);
    memcpy(lpszName2, szFolderName, cch + 1);
    return S_OK;
}
