#include "mapi/OpenSubfolderByName.h"

#include "mapi/NameRestriction.h"
#include "mapi/RowEntryId.h"

HRESULT OpenSubfolderByName(LPMDB lpStore, ComRef<IMAPITable>& lpHierarchy, HierarchyAfterQuery after,
    LPSPropTagArray lpCols, ULONG iEid, LPSTR szName, RowSet& rows, ComRef<IMAPIFolder>& lpParent,
    ComRef<IMAPIFolder>& lpFolder)
{
    // The table does the matching, on the caller's own string.
    SPropValue spvName{};
    SRestriction sres{};
    SetNameRestriction(szName, spvName, sres);
    HRESULT hr = HrQueryAllRows(lpHierarchy.Get(), lpCols, &sres, nullptr, 0, rows.Out());
    if (after == HierarchyAfterQuery::Release) lpHierarchy.Reset();
    if (FAILED(hr)) return hr;

    lpFolder.Reset();
    const SBinary* lpEid = FirstRowEntryId(rows.Get(), iEid);
    if (!lpEid) return hr;

    // The store opens the entry; the parent is not needed for it.
    lpParent.Reset();
    ULONG ulObjType = 0;
    hr = lpStore->OpenEntry(
        lpEid->cb, AsEntryId(*lpEid), nullptr, MAPI_DEFERRED_ERRORS, &ulObjType, AsUnknownOut(lpFolder));
    // What a folder that cannot be opened reports is the provider's; the callers get E_FAIL.
    return FAILED(hr) ? E_FAIL : hr;
}
