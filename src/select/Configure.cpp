#include "select/Configure.h"

#include <cstring>

#include "select/LocateSignatureFolder.h"
#include "select/SelectionDialog.h"

HRESULT ConfigureRule(ICustomActionCallback* lpCallback, ComRef<IMAPISession>& lpSession,
    ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpFolder, LPSTR szFolderName, LPSTR lpszName1, ULONG cchName1,
    LPSTR lpszName2, ULONG cchName2)
{
    // One selection dialog per process: the open one must keep its owner, folder and name, so a
    // second Configure touches nothing while it is up.
    if (SelectionDialogOpen()) return MAPI_E_BUSY;

    lpSession.Reset();
    LPMAPISESSION lpNewSession = nullptr;  // filled only on success
    HRESULT hr = lpCallback->GetSession(&lpNewSession);
    if (FAILED(hr)) return hr;
    *lpSession.Out() = lpNewSession;

    hr = LocateSignatureFolder(lpSession.Get(), lpStore, lpFolder);
    if (FAILED(hr)) {
        lpSession.Reset();
        return hr;
    }
    // No "Signature" folder is not an error here: the dialog shows an empty list.

    HWND hwndParent = nullptr;
    hr = lpCallback->GetWindow(&hwndParent);
    if (FAILED(hr)) return hr;

    SelectionOwner owner{lpFolder.Get(), szFolderName};
    INT_PTR nResult = 0;
    hr = RunSelectionDialog(hwndParent, &owner, &nResult);
    if (FAILED(hr)) return hr;

    // 1 is Cancel (S_FALSE), -1 a dialog that could not be created; either goes back unchanged.
    if (nResult != 0) return static_cast<HRESULT>(nResult);

    // Both sizes are tested before either buffer is written.
    const size_t cch = strlen(szFolderName);
    if (cch > cchName1 || cch > cchName2) return TYPE_E_BUFFERTOOSMALL;
    memcpy(lpszName1, szFolderName, cch + 1);
    memcpy(lpszName2, szFolderName, cch + 1);
    return S_OK;
}
