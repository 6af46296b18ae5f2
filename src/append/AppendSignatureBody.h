// Appends the plain-text body of one message (the signature) to the body of another (the target).
#pragma once

#include "mapi/MapiPlatform.h"

// lpSession is borrowed: it is used and never released here.
HRESULT AppendSignatureBody(LPMAPISESSION lpSession, ULONG cbSignatureEntryID, LPENTRYID lpSignatureEntryID,
    ULONG cbEntryID, LPENTRYID lpEntryID);
