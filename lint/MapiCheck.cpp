#include "MapiCheck.h"

#include <cstring>

#include "Findings.h"
#include "autosig/ActionRules.h"
#include "mapi/MapiHolders.h"
#include "mapi/NameRestriction.h"

#ifndef PR_SUBJECT_A
#define PR_SUBJECT_A PROP_TAG(PT_STRING8, 0x0037)
#endif

namespace lint {

namespace {

// Every object is opened with this and nothing else: errors may come late, and no MAPI_MODIFY
// and no MAPI_BEST_ACCESS, so the provider grants reading only.
constexpr ULONG kOpenFlags = MAPI_DEFERRED_ERRORS;

// Rows asked of each QueryRows. A table may deliver fewer while rows remain; only an empty batch
// ends it, as the action reads tables.
constexpr LONG kBatch = 64;

// What the walk needs of the session's functions and keeps while it runs.
struct Walker {
    const MapiFunctions& mapi;
    std::string (*hrName)(HRESULT);
    IMsgStore* store;
    Report report{StoreKind::Mapi};

    // A MAPI buffer, freed by the MAPI32 the walk was given.
    void Free(void* pv) const
    {
        if (pv) mapi.pfnFreeBuffer(pv);
    }
    void FreeRows(SRowSet* rows) const
    {
        if (!rows) return;
        for (ULONG i = 0; i < rows->cRows; ++i) Free(rows->aRow[i].lpProps);
        Free(rows);
    }

    // Every row of a table, the columns given, in batches until one comes back empty; each row's
    // values copied out by take. False with the failing call's code.
    template <class Take>
    HRESULT ReadTable(IMAPITable* table, LPSPropTagArray cols, const SRestriction* res, Take take) const
    {
        HRESULT hr = table->SetColumns(cols, 0);
        if (SUCCEEDED(hr) && res) hr = table->Restrict(const_cast<LPSRestriction>(res), 0);
        if (SUCCEEDED(hr)) hr = table->SeekRow(BOOKMARK_BEGINNING, 0, nullptr);
        while (SUCCEEDED(hr)) {
            SRowSet* rows = nullptr;
            hr = table->QueryRows(kBatch, 0, &rows);
            if (FAILED(hr)) break;
            const bool fEnd = !rows || rows->cRows == 0;
            if (rows) {
                for (ULONG i = 0; i < rows->cRows; ++i) take(rows->aRow[i]);
            }
            FreeRows(rows);
            if (fEnd) break;
        }
        return hr;
    }

    void WalkFolder(IMAPIFolder* folder, const std::string& place, const std::string& name, Level level);
    void SeeMessages(IMAPIFolder* folder, FolderSeen& seen);
    FileSeen SeeMessage(const SBinary* eid, const std::string& place, Level level, bool fReadOnly) const;
};

// What a row holds, as text or bytes: empty when the column came back as an error value.
const SPropValue* Column(const SRow& row, ULONG i, ULONG tag)
{
    return i < row.cValues && row.lpProps[i].ulPropTag == tag ? &row.lpProps[i] : nullptr;
}

std::string Text(const SRow& row, ULONG i, ULONG tag)
{
    const SPropValue* v = Column(row, i, tag);
    return v && v->Value.lpszA ? std::string(v->Value.lpszA) : std::string();
}

std::string Bytes(const SRow& row, ULONG i)
{
    const SPropValue* v = Column(row, i, PR_ENTRYID);
    return v ? std::string(reinterpret_cast<const char*>(v->Value.bin.lpb), v->Value.bin.cb) : std::string();
}

SBinary AsBinary(const std::string& bytes)
{
    SBinary bin{};
    bin.cb = static_cast<ULONG>(bytes.size());
    bin.lpb = reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data()));
    return bin;
}

// A name as the store compares names, in any letter case: the system's code page folds it.
std::string Folded(std::string name)
{
    if (!name.empty()) CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
    return name;
}

std::string Below(const std::string& place, Level level, const std::string& name)
{
    return level == Level::Top ? name : place + "/" + name;
}

FileSeen Walker::SeeMessage(const SBinary* eid, const std::string& place, Level level, bool fReadOnly) const
{
    FileSeen f{place, level, {}, {}, true, {}, {}, 0, fReadOnly, {}};
    if (level != Level::Set) return f;  // only a set's messages are read
    if (!eid) {
        f.unreadable = "no entry identifier in the contents table";
        return f;
    }
    ComRef<IMessage> message;
    ULONG ulType = 0;
    HRESULT hr = store->OpenEntry(
        eid->cb, reinterpret_cast<LPENTRYID>(eid->lpb), nullptr, kOpenFlags, &ulType, AsUnknownOut(message));
    if (FAILED(hr)) {
        f.unreadable = hrName(hr);
        return f;
    }
    ComRef<IStream> stream;
    hr = message->OpenProperty(PR_BODY_A, &IID_IStream, STGM_READ, 0, AsUnknownOut(stream));
    if (hr == MAPI_E_NOT_FOUND) return f;  // no plain-text body: the folder's check says so
    if (FAILED(hr)) {
        f.unreadable = hrName(hr);
        return f;
    }
    // One Read of one chunk, as the action's first: its verdict on HTML is made on these bytes.
    char buffer[cbSignatureChunk];
    ULONG cbRead = 0;
    hr = stream->Read(buffer, sizeof buffer, &cbRead);
    if (FAILED(hr)) {
        f.unreadable = hrName(hr);
        return f;
    }
    f.head = std::string(buffer, cbRead < sizeof buffer ? cbRead : sizeof buffer);
    return f;
}

void Walker::SeeMessages(IMAPIFolder* folder, FolderSeen& seen)
{
    ComRef<IMAPITable> contents;
    HRESULT hr = folder->GetContentsTable(kOpenFlags, contents.Out());
    if (FAILED(hr)) {
        CannotList(seen.place, hrName(hr), report);
        return;
    }
    enum { iEid, iSubject, iName, iAccess, cCols };
    SizedSPropTagArray(cCols, cols) = {cCols, {PR_ENTRYID, PR_SUBJECT_A, PR_DISPLAY_NAME_A, PR_ACCESS}};
    struct Row {
        std::string eid, name;
        bool fReadOnly;
    };
    std::vector<Row> rows;
    hr = ReadTable(contents.Get(), reinterpret_cast<LPSPropTagArray>(&cols), nullptr, [&rows](const SRow& row) {
        std::string name = Text(row, iSubject, PR_SUBJECT_A);
        if (name.empty()) name = Text(row, iName, PR_DISPLAY_NAME_A);
        // Without PR_ACCESS nothing is known: the message is not said to be read-only.
        const SPropValue* access = Column(row, iAccess, PR_ACCESS);
        rows.push_back({Bytes(row, iEid), name, access && !(static_cast<ULONG>(access->Value.l) & MAPI_ACCESS_MODIFY)});
    });
    contents.Reset();
    if (FAILED(hr)) {
        CannotList(seen.place, hrName(hr), report);
        return;
    }
    for (const Row& row : rows) {
        const std::string place = seen.place + "/" + (row.name.empty() ? "(a message without a subject)" : row.name);
        const SBinary eid = AsBinary(row.eid);
        const FileSeen file = SeeMessage(row.eid.empty() ? nullptr : &eid, place, seen.level, row.fReadOnly);
        CheckFile(file, report);
        seen.messages.push_back({place, file.head.has_value() || !file.unreadable.empty(), {}});
    }
}

void Walker::WalkFolder(IMAPIFolder* folder, const std::string& place, const std::string& name, Level level)
{
    FolderSeen seen{place, name, level, {}, -1, "Signature", {}, {}, {}};
    ComRef<IMAPITable> hierarchy;
    HRESULT hr = folder->GetHierarchyTable(kOpenFlags, hierarchy.Out());
    if (FAILED(hr)) {
        CannotList(place, hrName(hr), report);
        return;
    }
    enum { iName, iEid, cCols };
    SizedSPropTagArray(cCols, cols) = {cCols, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    std::vector<std::string> eids;
    hr = ReadTable(hierarchy.Get(), reinterpret_cast<LPSPropTagArray>(&cols), nullptr, [&](const SRow& row) {
        const std::string sub = Text(row, iName, PR_DISPLAY_NAME_A);
        seen.folders.push_back(
            {sub, Below(place, level, sub.empty() ? "(a folder without a name)" : sub), Folded(sub), false});
        eids.push_back(Bytes(row, iEid));
    });
    // Which of them the store takes for "Signature": the action's restriction on the same table,
    // the whole name in any letter case; the first row it gives is the one the action opens.
    if (SUCCEEDED(hr)) {
        CHAR szSignature[] = "Signature";
        SPropValue spvName{};
        SRestriction sres{};
        SetNameRestriction(szSignature, spvName, sres);
        SizedSPropTagArray(cCols, matchCols) = {cCols, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
        hr = ReadTable(hierarchy.Get(), reinterpret_cast<LPSPropTagArray>(&matchCols), &sres, [&](const SRow& row) {
            const std::string eid = Bytes(row, iEid);
            for (size_t i = 0; i < eids.size(); ++i) {
                if (eid.empty() || eids[i] != eid) continue;
                seen.folders[i].fNamedSignature = true;
                if (seen.iSignature < 0 && level == Level::Top) seen.iSignature = static_cast<int>(i);
            }
        });
    }
    hierarchy.Reset();
    if (FAILED(hr)) {
        CannotList(place, hrName(hr), report);
        return;
    }
    // The messages matter only where signatures are looked for; other folders are not read.
    if (level == Level::Signature || level == Level::Set || level == Level::InSet) SeeMessages(folder, seen);
    CheckFolder(seen, report);

    for (size_t i = 0; i < seen.folders.size(); ++i) {
        const SubfolderSeen& sub = seen.folders[i];
        if (eids[i].empty()) {
            CannotList(sub.place, "no entry identifier in the hierarchy table", report);
            continue;
        }
        ComRef<IMAPIFolder> child;
        ULONG ulType = 0;
        hr = store->OpenEntry(static_cast<ULONG>(eids[i].size()),
            reinterpret_cast<LPENTRYID>(const_cast<char*>(eids[i].data())), nullptr, kOpenFlags, &ulType,
            AsUnknownOut(child));
        if (FAILED(hr)) {
            CannotList(sub.place, hrName(hr), report);
            continue;
        }
        WalkFolder(child.Get(), sub.place, sub.name, SubLevel(level, static_cast<int>(i) == seen.iSignature));
    }
}

// One line for a logon that did not happen.
std::string LogonFailure(HRESULT hr, const std::string* profile, std::string (*hrName)(HRESULT))
{
    const std::string code = " (MAPILogonEx: " + hrName(hr) + ")";
    if (hr == MAPI_E_USER_CANCEL) return "the logon was cancelled" + code;
    if (hr == MAPI_E_NOT_FOUND && profile) return "no mail profile named \"" + *profile + "\"" + code;
    if (hr == MAPI_E_NOT_FOUND || (hr == MAPI_E_LOGON_FAILED && !profile))
        return "no mail profile to log on to, or the logon was refused; set up the mail client first" + code;
    if (hr == MAPI_E_LOGON_FAILED) return "the logon to the profile \"" + *profile + "\" was refused" + code;
    return "could not log on" + code;
}

// The session's default store, opened for reading, with its name; a failure is the run's.
HRESULT OpenDefaultStore(
    IMAPISession* session, Walker& walker, ComRef<IMsgStore>& store, std::string& name, std::string& error)
{
    ComRef<IMAPITable> stores;
    HRESULT hr = session->GetMsgStoresTable(0, stores.Out());
    if (FAILED(hr)) {
        error = "the list of message stores could not be read (GetMsgStoresTable: " + walker.hrName(hr) + ")";
        return hr;
    }
    enum { iDefault, iEid, iName, cCols };
    SizedSPropTagArray(cCols, cols) = {cCols, {PR_DEFAULT_STORE, PR_ENTRYID, PR_DISPLAY_NAME_A}};
    SPropValue spvDefault{};
    spvDefault.ulPropTag = PR_DEFAULT_STORE;
    spvDefault.Value.b = TRUE;
    SRestriction sres{};  // the table picks the default store, as the action has it do
    sres.rt = RES_PROPERTY;
    sres.res.resProperty.relop = RELOP_EQ;
    sres.res.resProperty.ulPropTag = PR_DEFAULT_STORE;
    sres.res.resProperty.lpProp = &spvDefault;
    std::string eid;
    bool fRow = false;
    hr = walker.ReadTable(stores.Get(), reinterpret_cast<LPSPropTagArray>(&cols), &sres, [&](const SRow& row) {
        if (fRow) return;
        fRow = true;
        eid = Bytes(row, iEid);
        name = Text(row, iName, PR_DISPLAY_NAME_A);
    });
    stores.Reset();
    if (FAILED(hr)) {
        error = "the list of message stores could not be read (" + walker.hrName(hr) + ")";
        return hr;
    }
    if (eid.empty()) return S_FALSE;  // no default store
    hr = session->OpenMsgStore(0, static_cast<ULONG>(eid.size()),
        reinterpret_cast<LPENTRYID>(const_cast<char*>(eid.data())), nullptr, kOpenFlags, store.Out());
    if (FAILED(hr)) error = "the default store could not be opened (OpenMsgStore: " + walker.hrName(hr) + ")";
    return hr;
}

// Checks the session's default store into walker's report; false with error when it cannot.
bool CheckSession(IMAPISession* session, Walker& walker, std::string& error)
{
    ComRef<IMsgStore> store;
    std::string storeName;
    HRESULT hr = OpenDefaultStore(session, walker, store, storeName, error);
    if (FAILED(hr)) return false;
    if (!store) {
        walker.report.Finding("the mail profile",
            "no default message store: no rule can be set up; make the store that holds \"Signature\" the default one");
        return true;
    }
    const std::string top = storeName.empty() ? std::string("the default store") : storeName;
    SizedSPropTagArray(1, subtreeCols) = {1, {PR_IPM_SUBTREE_ENTRYID}};
    ULONG cValues = 0;
    LPSPropValue props = nullptr;
    hr = store->GetProps(reinterpret_cast<LPSPropTagArray>(&subtreeCols), 0, &cValues, &props);
    if (FAILED(hr) || !props || cValues < 1 || props->ulPropTag != PR_IPM_SUBTREE_ENTRYID) {
        const HRESULT why =
            FAILED(hr) ? hr : (props && PROP_TYPE(props->ulPropTag) == PT_ERROR ? props->Value.err : E_FAIL);
        error = top + ": the store has no top of its personal folders (PR_IPM_SUBTREE_ENTRYID: " + walker.hrName(why) +
            "), so the action finds nothing there";
        walker.Free(props);
        return false;
    }
    const std::string subtree(reinterpret_cast<const char*>(props->Value.bin.lpb), props->Value.bin.cb);
    walker.Free(props);
    ComRef<IMAPIFolder> folder;
    ULONG ulType = 0;
    hr = store->OpenEntry(static_cast<ULONG>(subtree.size()),
        reinterpret_cast<LPENTRYID>(const_cast<char*>(subtree.data())), nullptr, kOpenFlags, &ulType,
        AsUnknownOut(folder));
    if (FAILED(hr)) {
        error = top + ": the top of its personal folders could not be opened (OpenEntry: " + walker.hrName(hr) + ")";
        return false;
    }
    walker.store = store.Get();
    walker.WalkFolder(folder.Get(), top, top, Level::Top);
    walker.store = nullptr;
    return true;
}

}  // namespace

MapiCheckResult CheckMapiStore(const MapiFunctions& mapi, const std::string* profile, std::string (*hrName)(HRESULT))
{
    MapiCheckResult result{3, {}, {}};
    HRESULT hr = mapi.pfnInitialize(nullptr);
    if (FAILED(hr)) {
        result.error = "MAPI could not be started (MAPIInitialize: " + hrName(hr) + ")";
        return result;
    }
    // With a profile named, that one; else the default profile, the system asking only when it must.
    ULONG flags = MAPI_EXTENDED | MAPI_NO_MAIL;
    if (!profile) flags |= MAPI_USE_DEFAULT | MAPI_LOGON_UI;
    std::string profileName = profile ? *profile : std::string();
    IMAPISession* session = nullptr;
    hr = mapi.pfnLogonEx(0, profile ? &profileName[0] : nullptr, nullptr, flags, &session);
    if (FAILED(hr) || !session) {
        result.error = LogonFailure(FAILED(hr) ? hr : E_FAIL, profile, hrName);
        mapi.pfnUninitialize();
        return result;
    }
    Walker walker{mapi, hrName, nullptr};
    std::string error;
    const bool fChecked = CheckSession(session, walker, error);
    session->Logoff(0, 0, 0);
    session->Release();
    mapi.pfnUninitialize();
    if (!fChecked) {
        result.error = error;
        return result;
    }
    result.lines = std::move(walker.report.lines);
    result.exitCode = walker.report.fFound ? 1 : 0;
    return result;
}

}  // namespace lint
