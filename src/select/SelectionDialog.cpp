#include "select/SelectionDialog.h"

#include <cstring>

#include "autosig/ActionRules.h"
#include "mapi/MapiHolders.h"
#include "mapi/ModuleInstance.h"
#include "resource.h"

SelectionOwner* volatile g_pDialogOwner = nullptr;

namespace {

void* volatile* DialogOwnerSlot()
{
    return reinterpret_cast<void* volatile*>(&g_pDialogOwner);
}

// Set by WM_INITDIALOG. Only the owner of the one dialog per process sets and reads it.
bool g_fDialogInitialised = false;

// Adds the immediate subfolders of lpFolder to the list; the list box sorts them itself, so the
// table is read once, in its own order. Nothing is reported: a folder that cannot be listed
// leaves the list empty and the user can only cancel.
void FillFolderList(HWND hDlg, IMAPIFolder* lpFolder)
{
    if (!lpFolder) return;
    ComRef<IMAPITable> lpTable;
    if (FAILED(lpFolder->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()))) return;
    SizedSPropTagArray(1, sptCols) = {1, {PR_DISPLAY_NAME_A}};
    RowSet rows;  // freed before the table is released
    HRESULT hr =
        HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out());
    if (FAILED(hr) || !rows) return;
    for (ULONG iRow = 0; iRow < rows->cRows; ++iRow) {
        const SRow& row = rows->aRow[iRow];
        // A subfolder without a name arrives tagged PT_ERROR, and one whose name would not fit
        // szFolderName could never be returned whole: neither is offered.
        if (row.cValues < 1 || row.lpProps[0].ulPropTag != PR_DISPLAY_NAME_A) continue;
        LPCSTR szName = row.lpProps[0].Value.lpszA;
        if (!szName || strnlen(szName, cchFolderNameMax + 1) > cchFolderNameMax) continue;
        SendDlgItemMessageA(hDlg, IDC_FOLDER_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
    }
}

// Copies the entry selected in the list idList into the owner's szFolderName, only when it
// fits, so nothing is ever written past its 260 bytes.
void CopySelection(HWND hDlg, int idList, SelectionOwner* pOwner)
{
    const LRESULT iSel = SendDlgItemMessageA(hDlg, idList, LB_GETCURSEL, 0, 0);
    if (iSel == LB_ERR) return;
    const LRESULT cch = SendDlgItemMessageA(hDlg, idList, LB_GETTEXTLEN, static_cast<WPARAM>(iSel), 0);
    if (cch < 0 || cch > static_cast<LRESULT>(cchFolderNameMax)) return;
    SendDlgItemMessageA(
        hDlg, idList, LB_GETTEXT, static_cast<WPARAM>(iSel), reinterpret_cast<LPARAM>(pOwner->szFolderName));
}

INT_PTR OnCommand(HWND hDlg, int idControl, UINT uNotify)
{
    switch (idControl) {
    case IDOK:  // OK ends the dialog with 0, which callers take for S_OK
        EndDialog(hDlg, 0);
        return FALSE;
    case IDCANCEL:  // also Escape and the close box, through the dialog manager
        EndDialog(hDlg, 1);
        return FALSE;
    case IDC_FOLDER_LIST: break;
    default: return TRUE;
    }
    SelectionOwner* pOwner = g_pDialogOwner;
    switch (uNotify) {
    case LBN_SELCHANGE:
        if (pOwner) {
            // Once a selection exists OK stays enabled: nothing disables it again.
            EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
            CopySelection(hDlg, idControl, pOwner);
        }
        return TRUE;
    case LBN_DBLCLK:
        if (pOwner) {
            CopySelection(hDlg, idControl, pOwner);
            EndDialog(hDlg, 0);
        }
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool SelectionDialogOpen()
{
    return g_pDialogOwner != nullptr;
}

HRESULT RunSelectionDialog(HWND hwndParent, SelectionOwner* pOwner, INT_PTR* pnResult)
{
    // Claimed by an atomic exchange, not a lock: whoever lost the race gives up at once, and the
    // open dialog keeps its owner.
    if (InterlockedCompareExchangePointer(DialogOwnerSlot(), pOwner, nullptr) != nullptr) return MAPI_E_BUSY;
    g_fDialogInitialised = false;  // forget any earlier dialog
    *pnResult =
        DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(IDD_SIGNATURE_FOLDER), hwndParent, SelectionDialogProc, 0);
    // DialogBoxParamA returns 0 both for OK and for a dialog it could not create (an owner window
    // that is gone): only a dialog that was created has seen WM_INITDIALOG.
    if (*pnResult == 0 && !g_fDialogInitialised) *pnResult = -1;
    InterlockedExchangePointer(DialogOwnerSlot(), nullptr);
    return S_OK;
}

INT_PTR CALLBACK SelectionDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        g_fDialogInitialised = true;
        if (SelectionOwner* pOwner = g_pDialogOwner) FillFolderList(hDlg, pOwner->lpFolder);
        return TRUE;  // the dialog manager sets the default focus
    case WM_COMMAND: return OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam));
    default: return FALSE;
    }
}
