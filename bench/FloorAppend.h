// The floor that appending a signature cannot go below: the same store calls on the same
// messages and streams, with the signature read in 200-byte pieces and, for each piece, the very
// bytes that appending writes for it, prepared beforehand.
#pragma once

#include <cstddef>

#include "mapi/MapiPlatform.h"

namespace bench {

// What appending writes behind the separator, one piece per 200-byte read: for an HTML target a
// signature's line feeds already turned into "<BR>", else the signature as it is.
struct WrittenPieces {
    const BYTE* pb;
    const ULONG* acb;  // the length of each piece, in the order of the reads
    size_t c;
};

// Takes what AppendSignatureBody takes and makes the store calls that appending demands, opened
// the same way and in the same order, with the same bytes written, and nothing else: no marker
// test, no conversion, no boxes.
HRESULT FloorAppend(LPMAPISESSION lpSession, ULONG cbSignatureEntryID, LPENTRYID lpSignatureEntryID, ULONG cbEntryID,
    LPENTRYID lpEntryID, const WrittenPieces& written);

// The physical limit of moving the signature: cb bytes from pbFrom to pbTo in 200-byte pieces.
void CopyInPieces(const BYTE* pbFrom, size_t cb, BYTE* pbTo);

}  // namespace bench
