// Setting the action up in a rule: the selection dialog over the subfolders of "Signature", and
// the text the host shows for the rule's parameter.
#pragma once

#include "autosig/CustomAction.h"
#include "mapi/MapiHolders.h"

// Asks the host for a session (kept in lpSession, replacing the one held), finds "Signature"
// (lpStore, lpFolder), shows the dialog over the host's window and copies the name chosen, from
// szFolderName (cchFolderNameMax + 1 bytes, the entry selected last), into both name buffers.
// The arguments have been checked: none is null.
HRESULT ConfigureRule(ICustomActionCallback* lpCallback, ComRef<IMAPISession>& lpSession,
    ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpFolder, LPSTR szFolderName, LPSTR lpszName1, ULONG cchName1,
    LPSTR lpszName2, ULONG cchName2);

// The display text of a rule's parameter: the parameter itself, when it fits cchText characters.
// The arguments have been checked: none is null.
HRESULT CopyDisplayText(LPCSTR lpszParameter, LPSTR lpszText, ULONG cchText);
