// Setting the action up in a rule: the selection dialog over the subfolders of "Signature", and
// the text the host shows for the rule's parameter.
#pragma once

#include "autosig/CustomAction.h"
#include "select/ActionState.h"

// Asks the host for a session (state.lpSession, replacing the one held), finds "Signature"
// (state.lpStore, state.lpFolder), shows the dialog over the host's window and copies the name
// chosen, from state.szFolderName (the entry selected last), into both name buffers.
// The arguments have been checked: none is null.
HRESULT ConfigureRule(ICustomActionCallback* lpCallback, ActionState& state, LPSTR lpszName1, ULONG cchName1,
    LPSTR lpszName2, ULONG cchName2);

// The display text of a rule's parameter: the parameter itself, when it fits cchText characters.
// The arguments have been checked: none is null.
HRESULT CopyDisplayText(LPCSTR lpszParameter, LPSTR lpszText, ULONG cchText);
