// A table over part of a World: the stores of a session, the subfolders of a folder or its
// messages. The rows are read from the world as they are asked for; a restriction keeps the
// positions of the matching rows. HrQueryAllRows works through the unlogged *Rows members.
#pragma once

#include "Provider.h"

namespace standin::detail {

class TableObject final : public ComObject<IMAPITable> {
public:
    enum Kind { Stores, Hierarchy, Contents };
    TableObject(World* pWorld, Kind kind, Store* pStore, Folder* pFolder, bool fDeep);

    // The work of SetColumns, Restrict and QueryRows, without logging or faults.
    HRESULT ColumnsRows(const SPropTagArray* lpTags);
    HRESULT RestrictRows(const SRestriction* lpRes);
    HRESULT QueryRowsRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows);
    size_t RowCount() const { return fRestricted ? matches.size() : SourceSize(); }
    void SeekStart() { cursor = 0; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR*) override;
    STDMETHODIMP Advise(ULONG, LPMAPIADVISESINK, ULONG*) override;
    STDMETHODIMP Unadvise(ULONG) override;
    STDMETHODIMP GetStatus(ULONG* lpulTableStatus, ULONG* lpulTableType) override;
    STDMETHODIMP SetColumns(LPSPropTagArray lpPropTagArray, ULONG ulFlags) override;
    STDMETHODIMP QueryColumns(ULONG ulFlags, LPSPropTagArray* lpPropTagArray) override;
    STDMETHODIMP GetRowCount(ULONG ulFlags, ULONG* lpulCount) override;
    STDMETHODIMP SeekRow(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought) override;
    STDMETHODIMP SeekRowApprox(ULONG, ULONG) override;
    STDMETHODIMP QueryPosition(ULONG* lpulRow, ULONG* lpulNumerator, ULONG* lpulDenominator) override;
    STDMETHODIMP FindRow(LPSRestriction, BOOKMARK, ULONG) override;
    STDMETHODIMP Restrict(LPSRestriction lpRestriction, ULONG ulFlags) override;
    STDMETHODIMP CreateBookmark(BOOKMARK*) override;
    STDMETHODIMP FreeBookmark(BOOKMARK) override;
    STDMETHODIMP SortTable(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) override;
    STDMETHODIMP QuerySortOrder(LPSSortOrderSet*) override;
    STDMETHODIMP QueryRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) override;
    STDMETHODIMP Abort() override;
    STDMETHODIMP ExpandRow(ULONG, LPBYTE, ULONG, ULONG, LPSRowSet*, ULONG*) override;
    STDMETHODIMP CollapseRow(ULONG, LPBYTE, ULONG, ULONG*) override;
    STDMETHODIMP WaitForCompletion(ULONG, ULONG, ULONG*) override;
    STDMETHODIMP GetCollapseState(ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*) override;
    STDMETHODIMP SetCollapseState(ULONG, ULONG, LPBYTE, BOOKMARK*) override;

private:
    size_t SourceSize() const;
    // The value of a cell; *pErr is the code of an error value the test asked for in it.
    OptValue Cell(size_t sourceRow, ULONG tag, SCODE* pErr) const;

    World* world;
    Kind kind;
    Store* store;                     // null for the stores table
    Folder* folder;                   // null for the stores table
    std::vector<Folder*> subfolders;  // the rows of a hierarchy table
    std::vector<ULONG> columns;
    bool fRestricted = false;
    std::vector<size_t> matches;  // source rows that pass the restriction, in order
    size_t cursor = 0;
};

// Frees a row set the way FreeProws does: each row's values, then the set; a pointer that is not
// a live row set is a problem named after op.
void FreeRowSet(LPSRowSet lpRows, const char* op);

}  // namespace standin::detail
