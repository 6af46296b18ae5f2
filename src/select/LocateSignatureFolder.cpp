#include "select/LocateSignatureFolder.h"

#include "mapi/OpenSubfolderByName.h"
#include "mapi/RowEntryId.h"

namespace {

// Both queries ask for the entry identifier as their second column.
enum { iKey, iEid, cCols };

// What one lookup holds. What is still held at an ending is given back in one fixed order (the
// subtree's property array, the hierarchy table, the row set, the stores table, the subtree
// folder), which is not the order of opening, so the destructor spells it out instead of leaning
// on the order of declaration. The stores rows and table go before the folder query, the subtree
// before "Signature" is opened.
struct LocateHold {
    ComRef<IMAPITable> lpStoresTable;
    RowSet rows;
    MapiBuf<SPropValue> lpProps;
    ComRef<IMAPIFolder> lpSubtree;
    ComRef<IMAPITable> lpHierarchy;

    LocateHold() = default;
    LocateHold(const LocateHold&) = delete;
    LocateHold& operator=(const LocateHold&) = delete;
    ~LocateHold()
    {
        lpProps.Reset();
        lpHierarchy.Reset();
        rows.Reset();
        lpStoresTable.Reset();
        lpSubtree.Reset();
    }
};

}  // namespace

HRESULT LocateSignatureFolder(IMAPISession* lpSession, ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpFolder)
{
    lpFolder.Reset();

    LocateHold hold;
    HRESULT hr = lpSession->GetMsgStoresTable(0, hold.lpStoresTable.Out());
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
    hr = HrQueryAllRows(hold.lpStoresTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptStoreCols), &sresDefault,
        nullptr, 0, hold.rows.Out());
    if (FAILED(hr)) return hr;
    const SBinary* lpStoreEid = FirstRowEntryId(hold.rows.Get(), iEid);
    if (!lpStoreEid) return hr;  // no default store: the store we may hold stays as it is

    hr = lpSession->OpenMsgStore(
        0, lpStoreEid->cb, AsEntryId(*lpStoreEid), nullptr, MAPI_BEST_ACCESS | MAPI_DEFERRED_ERRORS, lpStore.Out());
    if (FAILED(hr)) return hr;

    SizedSPropTagArray(1, sptSubtree) = {1, {PR_IPM_SUBTREE_ENTRYID}};
    ULONG cValues = 0;
    hr = lpStore->GetProps(reinterpret_cast<LPSPropTagArray>(&sptSubtree), 0, &cValues, hold.lpProps.Out());
    if (FAILED(hr)) return hr;
    const MapiBuf<SPropValue>& lpProps = hold.lpProps;
    if (!lpProps || cValues < 1) return E_FAIL;
    // A store without an IPM subtree is broken; a success here would pass for an empty list.
    if (PROP_TYPE(lpProps->ulPropTag) == PT_ERROR) return FAILED(lpProps->Value.err) ? lpProps->Value.err : E_FAIL;
    if (lpProps->ulPropTag != PR_IPM_SUBTREE_ENTRYID) return E_FAIL;  // nothing that could name the subtree

    // What a folder that cannot be opened reports is the provider's; the callers get E_FAIL.
    ULONG ulObjType = 0;
    hr = lpStore->OpenEntry(lpProps->Value.bin.cb, AsEntryId(lpProps->Value.bin), nullptr, MAPI_DEFERRED_ERRORS,
        &ulObjType, AsUnknownOut(hold.lpSubtree));
    if (FAILED(hr)) return E_FAIL;

    hr = hold.lpSubtree->GetHierarchyTable(MAPI_DEFERRED_ERRORS, hold.lpHierarchy.Out());
    if (FAILED(hr)) return E_FAIL;

    // One row set at a time: the stores rows go before the folder query runs.
    hold.rows.Reset();
    hold.lpStoresTable.Reset();

    // The hierarchy table stays open while "Signature" is opened; the subtree goes just before.
    SizedSPropTagArray(cCols, sptFolderCols) = {cCols, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    CHAR szSignature[] = "Signature";
    return OpenSubfolderByName(lpStore.Get(), hold.lpHierarchy, HierarchyAfterQuery::Keep,
        reinterpret_cast<LPSPropTagArray>(&sptFolderCols), iEid, szSignature, hold.rows, hold.lpSubtree, lpFolder);
}
