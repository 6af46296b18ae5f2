#include "append/Execute.h"

#include "append/AppendSignatureBody.h"
#include "append/SignatureDraw.h"
#include "mapi/ErrorBox.h"
#include "mapi/OpenSubfolderByName.h"
#include "mapi/RowEntryId.h"
#include "select/LocateSignatureFolder.h"

namespace {

// Columns of the subfolder query, and the tags of the count read.
enum { iSubName, iSubEid, iSubCount, cSubTags };
const SizedSPropTagArray(cSubTags, sptSubfolder) = {cSubTags, {PR_DISPLAY_NAME_A, PR_ENTRYID, PR_CONTENT_COUNT}};

// Columns of the subfolder's contents table.
enum { iMsgName, iMsgEid, cMsgTags };
const SizedSPropTagArray(cMsgTags, sptMessage) = {cMsgTags, {PR_DISPLAY_NAME_A, PR_ENTRYID}};

// The most message rows held at one time.
constexpr ULONG cBatchMax = 100;

// MAPI takes tag lists through non-const pointers but never writes them.
template <class T>
LPSPropTagArray AsTagArray(const T& spt)
{
    return reinterpret_cast<LPSPropTagArray>(const_cast<T*>(&spt));
}

// Replaces the "Signature" folder in lpFolder with its immediate subfolder named szFolderName, in
// any letter case. lpFolder keeps "Signature" when the subfolders cannot be queried; it is empty
// when none has the name (a success code) or the match cannot be opened (E_FAIL).
HRESULT OpenNamedSubfolder(LPMDB lpStore, ComRef<IMAPIFolder>& lpFolder, LPSTR szFolderName)
{
    ComRef<IMAPITable> lpHierarchy;
    HRESULT hr = lpFolder->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpHierarchy.Out());
    if (FAILED(hr)) return hr;

    // The table is not needed again once queried, whatever the query gave; the rows go once the
    // match has been opened.
    RowSet rows;
    return OpenSubfolderByName(lpStore, lpHierarchy, HierarchyAfterQuery::Release, AsTagArray(sptSubfolder), iSubEid,
        szFolderName, rows, lpFolder, lpFolder);
}

// The folder's own count of its messages, 0 when the store cannot tell it.
HRESULT ReadMessageCount(LPMAPIFOLDER lpFolder, ULONG* pcMessages)
{
    *pcMessages = 0;
    ULONG cValues = 0;
    MapiBuf<SPropValue> props;
    const HRESULT hr = lpFolder->GetProps(AsTagArray(sptSubfolder), 0, &cValues, props.Out());
    if (FAILED(hr)) return hr;
    if (props && cValues > iSubCount && props.Get()[iSubCount].ulPropTag == PR_CONTENT_COUNT)
        *pcMessages = props.Get()[iSubCount].Value.ul;
    return hr;
}

}  // namespace

HRESULT ExecuteRule(
    ICustomActionCallback* lpCallback, ActionState& state, LPSTR lpszFolderName, ULONG cbEntryID, LPENTRYID lpEntryID)
{
    HRESULT hr = TakeSession(lpCallback, state.lpSession);
    if (FAILED(hr)) return FailWithBox(hr, "Failed to open Session");

    hr = LocateSignatureFolder(state.lpSession.Get(), state.lpStore, state.lpFolder);
    if (FAILED(hr)) {
        state.lpSession.Reset();
        return hr;
    }
    if (!state.lpFolder) return S_FALSE;  // the store has no "Signature" folder

    hr = OpenNamedSubfolder(state.lpStore.Get(), state.lpFolder, lpszFolderName);
    if (FAILED(hr) || !state.lpFolder) return hr;

    ULONG cMessages = 0;
    hr = ReadMessageCount(state.lpFolder.Get(), &cMessages);
    if (FAILED(hr) || cMessages == 0) return hr;

    ULONG n = DrawPosition(CurrentTimeSeconds(), cMessages);

    ComRef<IMAPITable> lpContents;
    hr = state.lpFolder->GetContentsTable(MAPI_DEFERRED_ERRORS, lpContents.Out());
    if (FAILED(hr)) return hr;
    hr = lpContents->SetColumns(AsTagArray(sptMessage), 0);
    if (FAILED(hr)) return hr;
    hr = lpContents->Restrict(nullptr, 0);
    if (FAILED(hr)) return hr;

    // The table is read from its start in its own order, one batch at a time: Out() frees the
    // batch passed over before the next is fetched. A provider may deliver fewer rows than asked
    // for while more remain; only an empty batch means the table has ended (it holds fewer
    // messages than the count says). n counts the rows still to go, the chosen one included.
    RowSet rows;
    for (;;) {
        hr = lpContents->QueryRows(static_cast<LONG>(n < cBatchMax ? n : cBatchMax), 0, rows.Out());
        if (FAILED(hr)) return hr;
        if (!rows || rows->cRows == 0) return hr;
        if (rows->cRows >= n) break;
        n -= rows->cRows;
    }
    if (!HasEntryId(rows->aRow[n - 1], iMsgEid)) return hr;

    const SBinary& eid = rows->aRow[n - 1].lpProps[iMsgEid].Value.bin;
    hr = AppendSignatureBody(state.lpSession.Get(), eid.cb, AsEntryId(eid), cbEntryID, lpEntryID);
    rows.Reset();  // the chosen entry identifier lay in it
    lpContents.Reset();
    return hr;
}
