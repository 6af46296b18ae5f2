// The rule firing: find the signature subfolder that the rule names, pick one of its messages at
// random and append that message's body to the message the rule fired on.
#pragma once

#include "autosig/CustomAction.h"
#include "mapi/MapiHolders.h"

// Asks the host for a session (kept in lpSession, replacing the one held), finds "Signature"
// (lpStore, lpFolder), replaces it in lpFolder with its subfolder named lpszFolderName and appends
// one of that subfolder's messages, drawn at random, to the message cbEntryID/lpEntryID.
// The arguments have been checked: none of the pointers is null.
HRESULT ExecuteRule(ICustomActionCallback* lpCallback, ComRef<IMAPISession>& lpSession, ComRef<IMsgStore>& lpStore,
    ComRef<IMAPIFolder>& lpFolder, LPSTR lpszFolderName, ULONG cbEntryID, LPENTRYID lpEntryID);
