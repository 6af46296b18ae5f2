// Reading an entry identifier out of a table row. A value the store could not give arrives
// tagged PT_ERROR, so a column asked for PR_ENTRYID holds one only when it carries that tag.
#pragma once

#include "mapi/MapiPlatform.h"

// Whether column iCol of the row holds the entry identifier.
inline bool HasEntryId(const SRow& row, ULONG iCol)
{
    return row.cValues > iCol && row.lpProps[iCol].ulPropTag == PR_ENTRYID;
}

// The entry identifier in column iCol of row 0, or null when there is no row or the row lacks
// it. Only row 0 is looked at.
inline const SBinary* FirstRowEntryId(const SRowSet* lpRows, ULONG iCol)
{
    if (!lpRows || lpRows->cRows == 0 || !HasEntryId(lpRows->aRow[0], iCol)) return nullptr;
    return &lpRows->aRow[0].lpProps[iCol].Value.bin;
}

inline LPENTRYID AsEntryId(const SBinary& bin)
{
    return reinterpret_cast<LPENTRYID>(bin.lpb);
}
