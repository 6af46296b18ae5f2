// The "Signature Folder selection" dialog (template 101): lists the subfolders of the owner's
// "Signature" folder and copies the entry selected last into the owner's folder name.
#pragma once

#include "mapi/MapiPlatform.h"

// Reaches its owner only through g_pDialogOwner; the dialog's creation parameter is not used.
INT_PTR CALLBACK SelectionDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
