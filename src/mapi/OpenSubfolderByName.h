// Opening an immediate subfolder by its display name, in any letter case: the parent's hierarchy
// table does the matching (the restriction of mapi/NameRestriction.h), and the first matching
// row's entry identifier is opened in the store.
// The "Signature" folder below the IPM subtree and a rule's signature set below "Signature" are
// both found this way; what differs between the two is what the caller holds and for how long.
#pragma once

#include "mapi/MapiHolders.h"

// What becomes of the hierarchy table once it has been queried.
enum class HierarchyAfterQuery {
    Keep,     // the caller gives it back, after the match has been opened
    Release,  // released right after the query, whatever the query gave
};

// Queries lpHierarchy, the hierarchy table of lpParent, for the columns lpCols of the rows whose
// PR_DISPLAY_NAME_A is the whole of szName in any letter case, into rows, and opens the entry
// identifier in column iEid of the first row from lpStore into lpFolder. Names that differ only
// in letter case all match; the first row is taken.
// - A failed query hands back its code; lpParent and lpFolder are left as they were.
// - Once the query has succeeded lpFolder is emptied. Without a match, or without an entry
//   identifier in the first row, the query's success code comes back with lpFolder empty.
// - lpParent is released just before the match is opened. lpFolder may be the same holder as
//   lpParent: the parent then gives way to its subfolder.
// - A match that cannot be opened hands back E_FAIL, whatever the provider reported.
// The rows stay in the caller's holder (the opened entry identifier lies in them), so the caller
// decides when they are freed.
HRESULT OpenSubfolderByName(LPMDB lpStore, ComRef<IMAPITable>& lpHierarchy, HierarchyAfterQuery after,
    LPSPropTagArray lpCols, ULONG iEid, LPSTR szName, RowSet& rows, ComRef<IMAPIFolder>& lpParent,
    ComRef<IMAPIFolder>& lpFolder);
