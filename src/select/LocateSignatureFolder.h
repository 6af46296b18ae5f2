// Finding the "Signature" folder: the default store of the session, its IPM subtree, and the
// immediate subfolder of that subtree whose display name is "Signature" in any letter case.
#pragma once

#include "mapi/MapiHolders.h"

// Opens the session's default store into lpStore and its "Signature" folder into lpFolder.
// lpFolder is emptied first; lpStore is replaced only once a default store has been found.
// A success code with lpFolder empty means there is no default store or no "Signature" folder.
HRESULT LocateSignatureFolder(IMAPISession* lpSession, ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpFolder);
