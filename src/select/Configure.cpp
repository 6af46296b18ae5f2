#include "select/Configure.h"

#include <cstring>

#include "select/LocateSignatureFolder.h"
#include "select/SelectionDialog.h"

HRESULT ConfigureRule(ICustomActionCallback* lpCallback, ActionState& state, LPSTR lpszName1, ULONG cchName1,
    LPSTR lpszName2, ULONG cchName2)
{
    // One selection dialog per process: the open one must keep its owner, folder and name, so a
    // second Configure touches nothing while it is up.
    if (SelectionDialogOpen()) return MAPI_E_BUSY;

    // Unlike a firing, setting up shows no box for a failure: the code goes back to the host.
    HRESULT hr = TakeSession(lpCallback, state.lpSession);
    if (FAILED(hr)) return hr;

    hr = LocateSignatureFolder(state.lpSession.Get(), state.lpStore, state.lpFolder);
    if (FAILED(hr)) {
        state.lpSession.Reset();
        return hr;
    }
    // No "Signature" folder is not an error here: the dialog shows an empty list.

    HWND hwndParent = nullptr;
    hr = lpCallback->GetWindow(&hwndParent);
    if (FAILED(hr)) return hr;

    SelectionOwner owner{state.lpFolder.Get(), state.szFolderName};
    INT_PTR nResult = 0;
    hr = RunSelectionDialog(hwndParent, &owner, &nResult);
    if (FAILED(hr)) return hr;

    // The dialog's result is the host's result as it is, which callers rely on: 0 (OK) is S_OK,
    // 1 (Cancel) is S_FALSE, -1 a dialog that could not be created.
    if (nResult != 0) return static_cast<HRESULT>(nResult);

    // Both sizes are tested before either buffer is written.
    const size_t cch = strlen(state.szFolderName);
    if (cch > cchName1 || cch > cchName2) return TYPE_E_BUFFERTOOSMALL;
    memcpy(lpszName1, state.szFolderName, cch + 1);
    memcpy(lpszName2, state.szFolderName, cch + 1);
    return S_OK;
}
