#include "select/LocateSignatureFolder.h"

namespace {

// Both queries ask for the entry identifier as their second column.
enum { iKey, iEid, cCols };

// The entry identifier in row 0, or null when there is no row or the row lacks it
// (a value the row does not have arrives tagged PT_ERROR). Only row 0 is looked at.
const SBinary* FirstRowEntryId(const SRowSet* lpRows)
{
    if (!lpRows || lpRows->cRows == 0) return nullptr;
    const SRow& row = lpRows->aRow[0];
    if (row.cValues < cCols || row.lpProps[iEid].ulPropTag != PR_ENTRYID) return nullptr;
    return &row.lpProps[iEid].Value.bin;
}

LPENTRYID AsEntryId(const SBinary& bin)
{
    return reinterpret_cast<LPENTRYID>(bin.lpb);
}

}  // namespace

HRESULT LocateSignatureFolder(IMAPISession* lpSession, ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpFolder)
{
    lpFolder.Reset();

    // Declared in the reverse of the order in which they must be given back on every ending:
    // property array, hierarchy table, row set, stores table, subtree folder.
    ComRef<IMAPIFolder> lpSubtree;
    ComRef<IMAPITable> lpStoresTable;
    RowSet rows;
    ComRef<IMAPITable> lpHierarchy;
    MapiBuf<SPropValue> lpProps;

    HRESULT hr = lpSession->GetMsgStoresTable(0, lpStoresTable.Out());
    if (FAILED(hr)) return hr;

    SizedSPropTagArray(cCols, sptStoreCols) = {cCols, {PR_DEFAULT_STORE, PR_ENTRYID}};
    SPropValue spvDefault{};
    spvDefault.ulPropTag = PR_DEFAULT_STORE;
    spvDefault.Value.b = TRUE;
    SRestriction sresDefault{};  // the table picks the default store; no row is compared here
    sresDefault.rt = RES_PROPERTY;
    sresDefault.res.resProperty.relop = RELOP_EQ;
    sresDefault.res.resProperty.ulPropTag = PR_DEFAULT_STORE;
    sresDefault.res.resProperty.lpProp = &spvDefault;
    hr = HrQueryAllRows(lpStoresTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptStoreCols), &sresDefault,
        nullptr, 0, rows.Out());
    if (FAILED(hr)) return hr;
    const SBinary* lpStoreEid = FirstRowEntryId(rows.Get());
    if (!lpStoreEid) return hr;  // no default store: the store we may hold stays as it is

    hr = lpSession->OpenMsgStore(0, lpStoreEid->cb, AsEntryId(*lpStoreEid), nullptr,
        MAPI_BEST_ACCESS | MAPI_DEFERRED_ERRORS, lpStore.Out());
    if (FAILED(hr)) return hr;

    SizedSPropTagArray(1, sptSubtree) = {1, {PR_IPM_SUBTREE_ENTRYID}};
    ULONG cValues = 0;
    hr = lpStore->GetProps(reinterpret_cast<LPSPropTagArray>(&sptSubtree), 0, &cValues, lpProps.Out());
    if (FAILED(hr)) return hr;
    if (!lpProps || cValues < 1) return E_FAIL;
    // A store without an IPM subtree is broken; a success here would pass for an empty list.
    if (PROP_TYPE(lpProps->ulPropTag) == PT_ERROR) return FAILED(lpProps->Value.err) ? lpProps->Value.err : E_FAIL;
    if (lpProps->ulPropTag != PR_IPM_SUBTREE_ENTRYID) return E_FAIL;  // nothing that could name the subtree

    // What a folder that cannot be opened reports is the provider's; the callers get E_FAIL.
    ULONG ulObjType = 0;
    hr = lpStore->OpenEntry(lpProps->Value.bin.cb, AsEntryId(lpProps->Value.bin), nullptr, MAPI_DEFERRED_ERRORS,
        &ulObjType, AsUnknownOut(lpSubtree));
    if (FAILED(hr)) return E_FAIL;

    hr = lpSubtree->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpHierarchy.Out());
    if (FAILED(hr)) return E_FAIL;

    // One row set at a time: the stores rows go before the folder query runs.
    rows.Reset();
    lpStoresTable.Reset();

    SizedSPropTagArray(cCols, sptFolderCols) = {cCols, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    CHAR szSignature[] = "Signature";
    SPropValue spvName{};
    spvName.ulPropTag = PR_DISPLAY_NAME_A;
    spvName.Value.lpszA = szSignature;
    SRestriction sresName{};  // whole name, any letter case: the table matches
    sresName.rt = RES_CONTENT;
    sresName.res.resContent.ulFuzzyLevel = FL_FULLSTRING | FL_IGNORECASE;
    sresName.res.resContent.ulPropTag = PR_DISPLAY_NAME_A;
    sresName.res.resContent.lpProp = &spvName;
    hr = HrQueryAllRows(lpHierarchy.Get(), reinterpret_cast<LPSPropTagArray>(&sptFolderCols), &sresName, nullptr,
        0, rows.Out());
    if (FAILED(hr)) return hr;
    const SBinary* lpFolderEid = FirstRowEntryId(rows.Get());
    if (!lpFolderEid) return hr;  // no "Signature" folder

    lpSubtree.Reset();
    hr = lpStore->OpenEntry(lpFolderEid->cb, AsEntryId(*lpFolderEid), nullptr, MAPI_DEFERRED_ERRORS, &ulObjType,
        AsUnknownOut(lpFolder));
    if (FAILED(hr)) return E_FAIL;
    return hr;
}
