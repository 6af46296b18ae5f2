// What the action object keeps from one of the host's calls to the next, and how a call takes the
// host's session into it. Setting a rule up and firing one both work on it.
#pragma once

#include "autosig/ActionRules.h"
#include "autosig/CustomAction.h"
#include "mapi/MapiHolders.h"

// The default store, the folder name chosen last (cchFolderNameMax + 1 bytes), the folder found
// last and the host's session. The fields lie in the action object in this order, which is part
// of the object's contract with the host; they are given back folder, session, store, the order
// the host relies on.
struct ActionState {
    ComRef<IMsgStore> lpStore;
    CHAR szFolderName[cchFolderNameMax + 1] = {};
    ComRef<IMAPIFolder> lpFolder;
    ComRef<IMAPISession> lpSession;

    ActionState() = default;
    ActionState(const ActionState&) = delete;
    ActionState& operator=(const ActionState&) = delete;
    ~ActionState()
    {
        lpFolder.Reset();
        lpSession.Reset();
        lpStore.Reset();
    }
};

// Gives back the session held, then asks the host for one and keeps it in lpSession. A failed
// call hands over no reference: lpSession stays empty, whatever the callback left behind.
HRESULT TakeSession(ICustomActionCallback* lpCallback, ComRef<IMAPISession>& lpSession);
