// The "Signature Folder selection" dialog (template 101): lists the subfolders of the owner's
// "Signature" folder and copies the entry selected last into the owner's folder name.
#pragma once

#include "mapi/MapiPlatform.h"

// Reaches its owner only through g_pDialogOwner; the dialog's creation parameter is not used.
INT_PTR CALLBACK SelectionDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Whether WM_INITDIALOG has reached the procedure since this was last asked; asking clears the
// record. DialogBoxParamA returns 0 both for OK and for a dialog it could not create (an owner
// window that is gone): only a dialog that was created has seen WM_INITDIALOG.
bool TakeDialogInitialised();
