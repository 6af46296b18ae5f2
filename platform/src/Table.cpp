// Tables: columns, restriction, a cursor that QueryRows moves on, rows as MAPI buffers.
#include "Table.h"

#include <algorithm>
#include <new>

#include "TableBehaviour.h"

namespace standin::detail {
namespace {

// Lists each folder directly before its own subfolders. With A holding A1, and B beside A, a deep
// walk gives A, A1, B and a shallow one A, B. The pointers are borrowed from the World.
void AddSubfolders(Folder& folder, bool fDeep, std::vector<Folder*>& out)
{
    for (const auto& f : folder.folders) {
        out.push_back(f.get());
        if (fDeep) AddSubfolders(*f, true, out);
    }
}

// The name the call log and the table settings know the table by.
std::string FullTableName(TableObject::Kind kind, const Folder* folder)
{
    // Has to come first, because a stores table has no folder to take a name from.
    if (kind == TableObject::Stores) return "table:stores";
    return std::string(kind == TableObject::Hierarchy ? "table:hierarchy(" : "table:contents(") + folder->name + ")";
}

// Leaves the name empty unless calls are being recorded. The table settings need it in either
// case, so they are asked with FullTableName instead.
std::string TableName(TableObject::Kind kind, Folder* folder)
{
    return Recording() ? FullTableName(kind, folder) : std::string();
}

}  // namespace

// Sets the default columns for the kind of table; SetColumns can replace them later. A table
// copies no values: Cell works them out when rows are queried or restricted. Stores and contents
// tables follow the World's lists as they change, while a hierarchy table keeps the list of
// folders made here.
TableObject::TableObject(World* pWorld, Kind tableKind, Store* pStore, Folder* pFolder, bool fDeep)
    : ComObject("IMAPITable", TableName(tableKind, pFolder)), world(pWorld), kind(tableKind), store(pStore),
      folder(pFolder)
{
    switch (kind) {
    case Stores: columns = {PR_ENTRYID, PR_DISPLAY_NAME_A, PR_DEFAULT_STORE}; break;
    case Hierarchy:
        columns = {PR_ENTRYID, PR_DISPLAY_NAME_A, PR_CONTENT_COUNT};
        AddSubfolders(*folder, fDeep, subfolders);
        break;
    case Contents: columns = {PR_ENTRYID, PR_DISPLAY_NAME_A}; break;
    }
}

// Counts the rows before any restriction, which are the rows that Cell numbers.
size_t TableObject::SourceSize() const
{
    switch (kind) {
    case Stores: return world->stores.size();
    case Hierarchy: return subfolders.size();
    default: return folder->messages.size();
    }
}

// The row is an index into the source, not a position in a restricted table; callers translate
// through matches first. An empty result comes with S_OK in *pErr for a lost row, or with whatever
// ErrorCellOf put there.
OptValue TableObject::Cell(size_t row, ULONG tag, SCODE* pErr) const
{
    *pErr = S_OK;
    if (row >= SourceSize()) return std::nullopt;  // the world lost the row since the restriction
    // AnyTableBehaviour is asked first, so that no name has to be built for every cell when no
    // table has settings.
    if (AnyTableBehaviour() && ErrorCellOf(FullTableName(kind, folder), row, tag, pErr)) return std::nullopt;
    switch (kind) {
    case Stores: return StoreProp(world, *world->stores[row], tag);
    case Hierarchy: return FolderProp(world, store, *subfolders[row], tag);
    default: return MessageRowProp(world, store, *folder->messages[row], tag);
    }
}

// An empty list is refused and the former columns stay, so a table is never left without columns.
// The cursor and the restriction are not touched.
HRESULT TableObject::ColumnsRows(const SPropTagArray* lpTags)
{
    if (!lpTags || lpTags->cValues == 0) return MAPI_E_INVALID_PARAMETER;
    columns.assign(lpTags->aulPropTag, lpTags->aulPropTag + lpTags->cValues);
    return S_OK;
}

// Tests the rows once and keeps the indexes of those that pass. If rows 1 and 3 of five pass,
// matches is {1, 3} and the restricted table's second row is source row 3. Rows added to the World
// later stay out until the next Restrict.
HRESULT TableObject::RestrictRows(const SRestriction* lpRes)
{
    // The cursor goes back to the start even when the restriction is then refused; the former
    // restriction stays in force in that case.
    cursor = 0;
    if (!lpRes) {
        fRestricted = false;
        matches.clear();
        return S_OK;
    }
    const HRESULT hr = CheckRestriction(*lpRes);
    if (FAILED(hr)) return hr;
    // Whatever is not RES_CONTENT is read as a property restriction, so this line depends on
    // CheckRestriction having turned down other types.
    const ULONG tag = lpRes->rt == RES_CONTENT ? lpRes->res.resContent.ulPropTag : lpRes->res.resProperty.ulPropTag;
    std::vector<size_t> passing;
    for (size_t row = 0; row < SourceSize(); ++row) {
        SCODE err = S_OK;
        // The error code is not looked at: a cell in error reaches MatchValue as an empty value,
        // like a missing property.
        if (MatchValue(*lpRes, Cell(row, tag, &err))) passing.push_back(row);
    }
    // Swapped in only when complete, because Cell and SourceSize work on the source and the old
    // matches stay whole until then.
    matches.swap(passing);
    fRestricted = true;
    return S_OK;
}

// A positive count reads forward from the cursor, a negative one the rows just before it, in table
// order both ways. With 10 rows and the cursor at 8, +5 gives rows 8 and 9 and moves the cursor to
// 10; -5 gives rows 3 to 7 and moves it to 3.
HRESULT TableObject::QueryRowsRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows)
{
    *lppRows = nullptr;
    const size_t count = RowCount();
    // The World may have lost rows since the last call; the subtractions below need cursor to be
    // no larger than count.
    if (cursor > count) cursor = count;
    size_t begin = cursor;
    size_t end = cursor;
    // Zero takes the second branch and gives an empty row set. The negation there is done in long
    // long, since the lowest LONG has no positive counterpart.
    if (lRowCount > 0)
        end = cursor + std::min<size_t>(count - cursor, static_cast<size_t>(lRowCount));
    else
        begin = cursor - std::min<size_t>(cursor, static_cast<size_t>(-static_cast<long long>(lRowCount)));
    const size_t n = end - begin;

    void* pv = nullptr;
    // SRowSet already has room for one SRow, so three rows add two, and an empty set adds none.
    HRESULT hr = AllocBuffer(static_cast<ULONG>(sizeof(SRowSet) + (n > 1 ? n - 1 : 0) * sizeof(SRow)), &pv);
    if (FAILED(hr)) return hr;
    auto* rows = static_cast<LPSRowSet>(pv);
    // Grows by one as each row receives its buffer, so that FreeRowSet sees only rows with a valid
    // lpProps if a later step fails.
    rows->cRows = 0;
    const size_t cCols = columns.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t source = fRestricted ? matches[begin + i] : begin + i;
        void* pvProps = nullptr;
        hr = AllocBuffer(static_cast<ULONG>(sizeof(SPropValue) * (cCols ? cCols : 1)), &pvProps);
        if (FAILED(hr)) break;
        SRow& row = rows->aRow[i];
        row.ulAdrEntryPad = 0;
        row.cValues = static_cast<ULONG>(cCols);
        row.lpProps = static_cast<LPSPropValue>(pvProps);
        ++rows->cRows;
        for (size_t c = 0; c < cCols && SUCCEEDED(hr); ++c) {
            bool fError = false;
            SCODE err = S_OK;
            const OptValue value = Cell(source, columns[c], &err);
            hr = FillValue(row.lpProps[c], columns[c], value, err, pvProps, &fError);
        }
        // The row is already counted at this point, so the clean-up below frees its buffer too.
        if (FAILED(hr)) break;
    }
    // It is all or nothing: one failing row drops the whole set, *lppRows stays null and the
    // cursor does not move, so the caller can ask again.
    if (FAILED(hr)) {
        FreeRowSet(rows, "QueryRows");
        return hr;
    }
    // After a backward read the cursor rests on the first row returned, so repeated negative
    // counts walk towards the start.
    if (!(ulFlags & TBL_NOADVANCE)) cursor = lRowCount > 0 ? end : begin;
    *lppRows = rows;
    return S_OK;
}

STDMETHODIMP TableObject::QueryInterface(REFIID riid, void** ppv)
{
    return DoQueryInterface(riid, ppv, static_cast<IMAPITable*>(this), {&IID_IUnknown, &IID_IMAPITable});
}

STDMETHODIMP TableObject::SetColumns(LPSPropTagArray lpPropTagArray, ULONG ulFlags)
{
    const CallEntry e = Enter("IMAPITable::SetColumns", ulFlags, 0, [&] {
        return lpPropTagArray ? TagList(lpPropTagArray->aulPropTag, lpPropTagArray->cValues) : std::string("null");
    });
    // Noted before the fault is looked at, so a call that fails still shows which columns it asked
    // for.
    if (lpPropTagArray)
        NoteTags(e.index,
            std::vector<ULONG>(lpPropTagArray->aulPropTag, lpPropTagArray->aulPropTag + lpPropTagArray->cValues));
    if (FAILED(e.fault)) return Done(e, e.fault);
    const HRESULT hr = ColumnsRows(lpPropTagArray);
    return Done(e, FAILED(hr) ? hr : e.fault);
}

STDMETHODIMP TableObject::QueryColumns(ULONG ulFlags, LPSPropTagArray* lpPropTagArray)
{
    const CallEntry e = Enter("IMAPITable::QueryColumns", ulFlags);
    if (!lpPropTagArray) return Done(e, E_INVALIDARG);
    *lpPropTagArray = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    void* pv = nullptr;
    const size_t c = columns.size();
    // SPropTagArray includes one tag, so four columns need room for three more.
    const HRESULT hr =
        AllocBuffer(static_cast<ULONG>(sizeof(SPropTagArray) + (c > 1 ? c - 1 : 0) * sizeof(ULONG)), &pv);
    if (FAILED(hr)) return Done(e, hr);
    auto* tags = static_cast<LPSPropTagArray>(pv);
    tags->cValues = static_cast<ULONG>(c);
    for (size_t i = 0; i < c; ++i) tags->aulPropTag[i] = columns[i];
    *lpPropTagArray = tags;
    return Done(e, e.fault);
}

STDMETHODIMP TableObject::GetRowCount(ULONG ulFlags, ULONG* lpulCount)
{
    const CallEntry e = Enter("IMAPITable::GetRowCount", ulFlags);
    if (!lpulCount) return Done(e, E_INVALIDARG);
    *lpulCount = 0;
    if (FAILED(e.fault)) return Done(e, e.fault);
    *lpulCount = static_cast<ULONG>(RowCount());
    return Done(e, e.fault);
}

STDMETHODIMP TableObject::SeekRow(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought)
{
    const CallEntry e = Enter("IMAPITable::SeekRow", bkOrigin, lRowCount);
    if (lplRowsSought) *lplRowsSought = 0;
    if (FAILED(e.fault)) return Done(e, e.fault);
    const long long count = static_cast<long long>(RowCount());
    long long from = 0;
    switch (bkOrigin) {
    case BOOKMARK_BEGINNING: from = 0; break;
    // Clamped for the same reason as in QueryRows: rows may have gone since the cursor was set.
    case BOOKMARK_CURRENT: from = static_cast<long long>(std::min<size_t>(cursor, RowCount())); break;
    case BOOKMARK_END: from = count; break;
    default: return Done(e, MAPI_E_INVALID_BOOKMARK);
    }
    // Added as long long so that extreme counts cannot overflow, then held within 0 and count.
    // With 10 rows and the cursor at 8, a move of +5 ends at 10 and reports 2; backward moves
    // report a negative number.
    long long to = from + lRowCount;
    if (to < 0) to = 0;
    if (to > count) to = count;
    cursor = static_cast<size_t>(to);
    if (lplRowsSought) *lplRowsSought = static_cast<LONG>(to - from);
    return Done(e, e.fault);
}

// The fraction is the row over the row count: the cursor at 3 in 12 rows gives 3, 3 and 12. On a
// fault the three results are left as the caller had them.
STDMETHODIMP TableObject::QueryPosition(ULONG* lpulRow, ULONG* lpulNumerator, ULONG* lpulDenominator)
{
    const CallEntry e = Enter("IMAPITable::QueryPosition");
    if (!lpulRow || !lpulNumerator || !lpulDenominator) return Done(e, E_INVALIDARG);
    if (FAILED(e.fault)) return Done(e, e.fault);
    *lpulRow = static_cast<ULONG>(std::min<size_t>(cursor, RowCount()));
    *lpulNumerator = *lpulRow;
    *lpulDenominator = static_cast<ULONG>(RowCount());
    return Done(e, e.fault);
}

STDMETHODIMP TableObject::Restrict(LPSRestriction lpRestriction, ULONG ulFlags)
{
    const CallEntry e = Enter("IMAPITable::Restrict", ulFlags, 0, [&] { return DescribeRestriction(lpRestriction); });
    // With a zero index the tags are not collected at all.
    if (e.index) {
        std::vector<ULONG> tags;
        AppendRestrictionTags(lpRestriction, tags);
        NoteTags(e.index, std::move(tags));
    }
    if (FAILED(e.fault)) return Done(e, e.fault);
    const HRESULT hr = RestrictRows(lpRestriction);
    return Done(e, FAILED(hr) ? hr : e.fault);
}

// A null order and one with cSorts 0 both succeed and leave the cursor and rows as they are.
STDMETHODIMP TableObject::SortTable(LPSSortOrderSet lpSortCriteria, ULONG ulFlags)
{
    const CallEntry e = Enter("IMAPITable::SortTable", ulFlags);
    if (FAILED(e.fault)) return Done(e, e.fault);
    // The rows keep the world's order; only "no sort" can be honoured.
    if (lpSortCriteria && lpSortCriteria->cSorts) return Done(e, MAPI_E_TOO_COMPLEX);
    return Done(e, e.fault);
}

STDMETHODIMP TableObject::QueryRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows)
{
    const CallEntry e = Enter("IMAPITable::QueryRows", ulFlags, lRowCount);
    if (!lppRows) return Done(e, E_INVALIDARG);
    *lppRows = nullptr;
    if (FAILED(e.fault)) return Done(e, e.fault);
    // A provider may page: it delivers at most its page, however many rows are asked for.
    if (const ULONG page = AnyTableBehaviour() ? PageOf(FullTableName(kind, folder)) : 0) {
        // Capped so that the page fits a LONG and can be negated. A page of 50 turns a request for
        // 200 rows into 50 and one for -200 into -50; a page of 0 leaves the count alone. Callers
        // have to repeat the query until no rows come back.
        const LONG lPage = static_cast<LONG>(std::min<ULONG>(page, 0x7FFFFFFF));
        lRowCount = std::clamp(lRowCount, -lPage, lPage);
    }
    const HRESULT hr = QueryRowsRows(lRowCount, ulFlags, lppRows);
    return Done(e, FAILED(hr) ? hr : e.fault);
}

STDMETHODIMP TableObject::GetStatus(ULONG* lpulTableStatus, ULONG* lpulTableType)
{
    const CallEntry e = Enter("IMAPITable::GetStatus");
    if (!lpulTableStatus || !lpulTableType) return Done(e, E_INVALIDARG);
    if (FAILED(e.fault)) return Done(e, e.fault);
    *lpulTableStatus = 0;  // TBLSTAT_COMPLETE
    *lpulTableType = 2;    // TBLTYPE_DYNAMIC
    return Done(e, e.fault);
}

// From here on the methods only report themselves to NoSupport. Their parameters are unnamed, so
// results the caller passed in are not written.
STDMETHODIMP TableObject::GetLastError(HRESULT, ULONG, LPMAPIERROR*)
{
    return NoSupport("IMAPITable::GetLastError");
}
STDMETHODIMP TableObject::Advise(ULONG, LPMAPIADVISESINK, ULONG*)
{
    return NoSupport("IMAPITable::Advise");
}
STDMETHODIMP TableObject::Unadvise(ULONG)
{
    return NoSupport("IMAPITable::Unadvise");
}
STDMETHODIMP TableObject::SeekRowApprox(ULONG, ULONG)
{
    return NoSupport("IMAPITable::SeekRowApprox");
}
STDMETHODIMP TableObject::FindRow(LPSRestriction, BOOKMARK, ULONG)
{
    return NoSupport("IMAPITable::FindRow");
}
STDMETHODIMP TableObject::CreateBookmark(BOOKMARK*)
{
    return NoSupport("IMAPITable::CreateBookmark");
}
STDMETHODIMP TableObject::FreeBookmark(BOOKMARK)
{
    return NoSupport("IMAPITable::FreeBookmark");
}
STDMETHODIMP TableObject::QuerySortOrder(LPSSortOrderSet*)
{
    return NoSupport("IMAPITable::QuerySortOrder");
}
STDMETHODIMP TableObject::Abort()
{
    return NoSupport("IMAPITable::Abort");
}
STDMETHODIMP TableObject::ExpandRow(ULONG, LPBYTE, ULONG, ULONG, LPSRowSet*, ULONG*)
{
    return NoSupport("IMAPITable::ExpandRow");
}
STDMETHODIMP TableObject::CollapseRow(ULONG, LPBYTE, ULONG, ULONG*)
{
    return NoSupport("IMAPITable::CollapseRow");
}
STDMETHODIMP TableObject::WaitForCompletion(ULONG, ULONG, ULONG*)
{
    return NoSupport("IMAPITable::WaitForCompletion");
}
STDMETHODIMP TableObject::GetCollapseState(ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*)
{
    return NoSupport("IMAPITable::GetCollapseState");
}
STDMETHODIMP TableObject::SetCollapseState(ULONG, ULONG, LPBYTE, BOOKMARK*)
{
    return NoSupport("IMAPITable::SetCollapseState");
}

// Null for the store and folder is fine for this kind, as none of its branches reads them. Like
// the two functions below, it returns null when there is no memory for the table.
IMAPITable* NewStoresTable(World* world)
{
    return new (std::nothrow) TableObject(world, TableObject::Stores, nullptr, nullptr, false);
}

// fDeep matters to this kind alone: it decides whether the folders at every depth are listed or
// just the direct ones.
IMAPITable* NewHierarchyTable(World* world, Store* store, Folder* folder, bool fDeep)
{
    return new (std::nothrow) TableObject(world, TableObject::Hierarchy, store, folder, fDeep);
}

// The store is passed along because MessageRowProp needs it with the folder's messages to work out
// a cell.
IMAPITable* NewContentsTable(World* world, Store* store, Folder* folder)
{
    return new (std::nothrow) TableObject(world, TableObject::Contents, store, folder, false);
}

}  // namespace standin::detail
