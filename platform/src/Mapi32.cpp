// The MAPI32 functions over the stand-in's objects: HrQueryAllRows, FreeProws and RTFSync.
#include "Message.h"
#include "Table.h"

namespace standin::detail {

// Frees a row set whose rows each hold a property array in a buffer of its own. The set is checked
// before cRows is read, so a stale pointer is reported and not followed.
void FreeRowSet(LPSRowSet lpRows, const char* op)
{
    if (!lpRows) return;
    if (!IsLiveBuffer(lpRows)) {
        Problem(std::string(op) + " of a pointer that is no live row set");
        return;
    }
    // The rows go first, because the pointers to them lie inside the set that is freed last.
    for (ULONG i = 0; i < lpRows->cRows; ++i) FreeBuffer(lpRows->aRow[i].lpProps, op);
    FreeBuffer(lpRows, op);
}

}  // namespace standin::detail

using namespace standin::detail;

extern "C" void STDAPICALLTYPE FreeProws(LPSRowSet lpRows)
{
    const CallEntry e = Recording() ? BeginCall("FreeProws", "", 0, 0, std::string(), false) : CallEntry{0, S_OK};
    FreeRowSet(lpRows, "FreeProws");
    Done(e, S_OK);
}

extern "C" HRESULT STDAPICALLTYPE HrQueryAllRows(LPMAPITABLE lpTable, LPSPropTagArray lpPropTags,
    LPSRestriction lpRestriction, LPSSortOrderSet lpSortOrderSet, LONG crowsMax, LPSRowSet* lppRows)
{
    auto* table = static_cast<TableObject*>(lpTable);
    // False for a null table too. Each later use of table depends on this flag, even the name in
    // the log.
    const bool fTable = lpTable && ObjectBase::Check(table, "HrQueryAllRows");
    CallEntry e{0, S_OK};
    if (Recording()) {
        const std::string detail = "columns=" +
            (lpPropTags ? TagList(lpPropTags->aulPropTag, lpPropTags->cValues) : std::string("unchanged")) +
            " restriction=" + DescribeRestriction(lpRestriction) + " sort=" +
            (lpSortOrderSet && lpSortOrderSet->cSorts ? std::to_string(lpSortOrderSet->cSorts) + " keys" : "none");
        e = BeginCall("HrQueryAllRows", fTable ? table->Name() : std::string(), 0, crowsMax, detail);
        std::vector<ULONG> tags;
        if (lpPropTags) tags.assign(lpPropTags->aulPropTag, lpPropTags->aulPropTag + lpPropTags->cValues);
        // The tags noted for the call cover the columns and also those the restriction tests.
        AppendRestrictionTags(lpRestriction, tags);
        NoteTags(e.index, std::move(tags));
    }
    if (!lppRows) return Done(e, MAPI_E_INVALID_PARAMETER);
    *lppRows = nullptr;
    if (!fTable) return Done(e, MAPI_E_INVALID_PARAMETER);
    if (FAILED(e.fault)) return Done(e, e.fault);
    HRESULT hr = S_OK;
    // A null argument skips its step, and a failed step skips those after it.
    if (lpPropTags) hr = table->ColumnsRows(lpPropTags);
    if (SUCCEEDED(hr) && lpRestriction) hr = table->RestrictRows(lpRestriction);
    // Sorting is refused as soon as there is one key; a sort order with zero keys passes as no
    // sort.
    if (SUCCEEDED(hr) && lpSortOrderSet && lpSortOrderSet->cSorts) hr = MAPI_E_TOO_COMPLEX;
    if (FAILED(hr)) return Done(e, hr);
    // Rows are read from the start, wherever the caller had left the table.
    table->SeekStart();
    const size_t count = table->RowCount();
    // Zero or a negative crowsMax means no limit. With crowsMax 10, ten rows pass; eleven fail,
    // and *lppRows stays null.
    if (crowsMax > 0 && count > static_cast<size_t>(crowsMax)) return Done(e, MAPI_E_TABLE_TOO_BIG);
    hr = table->QueryRowsRows(static_cast<LONG>(count), 0, lppRows);
    // A fault that gets this far is S_OK or a success code such as a warning, and is returned
    // along with the rows.
    return Done(e, FAILED(hr) ? hr : e.fault);
}

extern "C" HRESULT STDAPICALLTYPE RTFSync(LPMESSAGE lpMessage, ULONG ulFlags, WINBOOL* lpfMessageUpdated)
{
    auto* message = static_cast<MessageObject*>(lpMessage);
    const bool fMessage = lpMessage && ObjectBase::Check(message, "RTFSync");
    const CallEntry e =
        Recording() ? BeginCall("RTFSync", fMessage ? message->Name() : std::string(), ulFlags) : CallEntry{0, S_OK};
    if (lpfMessageUpdated) *lpfMessageUpdated = FALSE;
    if (!fMessage || !lpfMessageUpdated) return Done(e, MAPI_E_INVALID_PARAMETER);
    if (FAILED(e.fault)) return Done(e, e.fault);
    MessageData& data = message->Data();
    // A value set in rtfSyncReports overrides the comparison of the bodies, so a test can force
    // either answer.
    const bool fChanged = data.source->rtfSyncReports ? *data.source->rtfSyncReports : data.BodiesChanged();
    if (fChanged) {
        // A read-only message fails only when there is a change to write; otherwise the call
        // succeeds and reports FALSE.
        if (!data.fWritable) return Done(e, E_ACCESSDENIED);
        // Get returns non-null for both tags, so only the optional inside can be empty. HTML is
        // preferred to plain text, and with neither the RTF is rendered from an empty string.
        const std::optional<std::string>& html = *data.Get(PR_BODY_HTML_A);
        const std::optional<std::string>& body = *data.Get(PR_BODY_A);
        static const std::string none;
        data.Set(PR_RTF_COMPRESSED, RenderRtf(html ? *html : body ? *body : none));
    }
    *lpfMessageUpdated = fChanged ? TRUE : FALSE;
    return Done(e, e.fault);
}
