// The "Signature Folder selection" dialog (template 101): lists the immediate subfolders of the
// "Signature" folder and copies the entry selected last into a name buffer.
#pragma once

#include "mapi/MapiPlatform.h"

// What the open dialog works on: the folder whose subfolders it lists (may be null: an empty
// list), and the name buffer of cchFolderNameMax + 1 bytes that receives the selected entry.
struct SelectionOwner {
    IMAPIFolder* lpFolder;
    LPSTR szFolderName;
};

// The owner of the selection dialog that is open, null at all other times. The dialog procedure
// reaches its owner only through it; the dialog's creation parameter is not used.
extern SelectionOwner* volatile g_pDialogOwner;

// Whether a selection dialog is open in the process right now.
bool SelectionDialogOpen();

// Shows the modal dialog over hwndParent for pOwner and puts what DialogBoxParamA returned in
// *pnResult: 0 for OK or a double-click, 1 for Cancel, -1 for a dialog that could not be created
// (also when DialogBoxParamA returned 0 without the dialog having received WM_INITDIALOG).
// MAPI_E_BUSY, with nothing shown, when another selection dialog is open in the process.
HRESULT RunSelectionDialog(HWND hwndParent, SelectionOwner* pOwner, INT_PTR* pnResult);

INT_PTR CALLBACK SelectionDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
