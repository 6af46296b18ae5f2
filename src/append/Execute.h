// The rule firing: find the signature subfolder that the rule names, pick one of its messages at
// random and append that message's body to the message the rule fired on.
#pragma once

#include "autosig/CustomAction.h"
#include "select/ActionState.h"

// Asks the host for a session (state.lpSession, replacing the one held), finds "Signature"
// (state.lpStore, state.lpFolder), replaces it in state.lpFolder with its subfolder named
// lpszFolderName and appends one of that subfolder's messages, drawn at random, to the message
// cbEntryID/lpEntryID. The arguments have been checked: none of the pointers is null.
HRESULT ExecuteRule(
    ICustomActionCallback* lpCallback, ActionState& state, LPSTR lpszFolderName, ULONG cbEntryID, LPENTRYID lpEntryID);
