// The floor that appending a signature cannot go below: the same store calls on the same
// messages and streams, with the signature copied in 200-byte reads, each written as it came.
#pragma once

#include "mapi/MapiPlatform.h"

namespace bench {

// Takes what AppendSignatureBody takes and makes the store calls that appending demands, opened
// the same way and in the same order, and nothing else: no marker test, no conversion, no boxes.
HRESULT FloorAppend(LPMAPISESSION lpSession, ULONG cbSignatureEntryID, LPENTRYID lpSignatureEntryID,
    ULONG cbEntryID, LPENTRYID lpEntryID);

}  // namespace bench
