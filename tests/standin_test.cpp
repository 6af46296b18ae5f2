// The stand-in platform itself: what later tests rely on it to do, and to report, exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "mapi/MapiHolders.h"
#include "standin/audit.h"
#include "standin/tables.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

// The value borrows sz rather than copying it, so the string must outlive each restriction or
// query built on the result. The cast is there because lpszA is not const.
SPropValue StringValue(ULONG tag, const char* sz)
{
    SPropValue pv{};
    pv.ulPropTag = tag;
    pv.Value.lpszA = const_cast<LPSTR>(sz);
    return pv;
}

// The restriction stores lpProp as a pointer, so the property and its string must stay alive until
// the query has run. The column is fixed to PR_DISPLAY_NAME_A, and lpProp should carry that same
// tag, as StringValue's callers here pass it.
SRestriction ContentRestriction(ULONG ulFuzzyLevel, SPropValue* lpProp)
{
    SRestriction res{};
    res.rt = RES_CONTENT;
    res.res.resContent = {ulFuzzyLevel, PR_DISPLAY_NAME_A, lpProp};
    return res;
}

// The names in a row set's first column, "<error>" where the row carries an error value.
std::vector<std::string> Names(const SRowSet* lpRows)
{
    return FirstColumnText(lpRows, PR_DISPLAY_NAME_A);
}

// Common ground for the tests below: a world to fill with stores, one session on it, and helpers
// that go from store name to root folder to message to body stream. Global state is reset before
// and after each test, so faults, log entries and counts set in one do not reach the next.
class StandinTest : public testing::Test {
protected:
    void SetUp() override { standin::Reset(); }

    void TearDown() override
    {
        // The session goes before the audit, which would otherwise count it as an object still
        // held. References and row sets local to the test body are already gone when TearDown
        // runs.
        lpSession.Reset();
        // Tests that provoke misuse on purpose turn this check off, because a recorded problem
        // fails the audit even when nothing is left open.
        if (fExpectClean) {
            std::string why;
            EXPECT_TRUE(standin::AuditClean(&why)) << why;
        }
        standin::Reset();  // released objects kept for the audit go now
    }

    // Opens the session on first use and hands out the same one afterwards. The pointer is
    // borrowed: the fixture keeps the reference and gives it back in TearDown. A test that never
    // asks for it has no session among its live objects.
    IMAPISession* Session()
    {
        // Writing through Out() takes over the reference that OpenSession returns, so no AddRef is
        // needed.
        if (!lpSession) *lpSession.Out() = world.OpenSession();
        return lpSession.Get();
    }

    // Opens the store named szName through the stores table, as a client would.
    void OpenStore(const char* szName, ComRef<IMsgStore>& lpStore)
    {
        // The table, the restriction and the rows are all local, so only lpStore leaves this
        // function. A failed ASSERT ends just this helper and not the test, which means callers
        // must look at lpStore before using it.
        ComRef<IMAPITable> lpTable;
        ASSERT_HR(S_OK, Session()->GetMsgStoresTable(0, lpTable.Out()));
        // The order of the tags fixes the order of the values in a row: the name is lpProps[0] and
        // the entry identifier lpProps[1], as read below.
        SizedSPropTagArray(2, sptCols) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
        SPropValue pv = StringValue(PR_DISPLAY_NAME_A, szName);
        SRestriction res = ContentRestriction(FL_FULLSTRING, &pv);
        RowSet rows;
        ASSERT_HR(S_OK,
            HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), &res, nullptr, 0, rows.Out()));
        // A name that is missing or used by two stores stops here, before aRow[0] is read.
        ASSERT_EQ(1u, rows->cRows);
        // The reference points into memory owned by rows, so rows must not be freed or refilled
        // before OpenMsgStore has used the identifier.
        const SBinary& eid = rows->aRow[0].lpProps[1].Value.bin;
        ASSERT_HR(S_OK,
            Session()->OpenMsgStore(
                0, eid.cb, reinterpret_cast<LPENTRYID>(eid.lpb), nullptr, MAPI_BEST_ACCESS, lpStore.Out()));
    }

    // Opens the IPM subtree of the store named szName.
    void OpenRoot(const char* szName, ComRef<IMsgStore>& lpStore, ComRef<IMAPIFolder>& lpRoot)
    {
        OpenStore(szName, lpStore);
        // The asserts in OpenStore return from OpenStore alone. Without this check a failed lookup
        // would go on to call GetProps through a null pointer.
        if (!lpStore) return;
        SizedSPropTagArray(1, sptSubtree) = {1, {PR_IPM_SUBTREE_ENTRYID}};
        ULONG cValues = 0;
        MapiBuf<SPropValue> props;
        // S_OK is demanded exactly: a store without the subtree answers with the warning
        // MAPI_W_ERRORS_RETURNED, and its value would then hold an error code instead of the
        // binary read next.
        ASSERT_HR(S_OK, lpStore->GetProps(reinterpret_cast<LPSPropTagArray>(&sptSubtree), 0, &cValues, props.Out()));
        const SBinary& eid = props->Value.bin;
        ULONG ulType = 0;
        // No interface is named here, so the object comes back with the default one for its kind,
        // and ulType is what confirms that it is a folder.
        ASSERT_HR(S_OK,
            lpStore->OpenEntry(eid.cb, reinterpret_cast<LPENTRYID>(eid.lpb), nullptr, MAPI_DEFERRED_ERRORS, &ulType,
                AsUnknownOut(lpRoot)));
        EXPECT_EQ(MAPI_FOLDER, ulType);
    }

    // Returns the result instead of asserting it, so a test can expect a refusal. The OpenEntry
    // call is the last thing logged, which AccessTest relies on when it reads the flags from the
    // end of the log.
    HRESULT OpenMessage(const standin::Message& message, ULONG ulFlags, ComRef<IMessage>& lpMessage)
    {
        std::vector<BYTE> eid = world.EntryIdOf(message);
        ULONG ulType = 0;
        return Session()->OpenEntry(static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()),
            &IID_IMessage, ulFlags, &ulType, AsUnknownOut(lpMessage));
    }

    // MAPI_MODIFY is passed whatever ulOptions says, so what decides between reading and writing
    // is the STGM value together with the flags the message itself was opened with.
    HRESULT OpenBody(IMessage* lpMessage, ULONG tag, ULONG ulOptions, ComRef<IStream>& lpStream)
    {
        return lpMessage->OpenProperty(tag, &IID_IStream, ulOptions, MAPI_MODIFY, AsUnknownOut(lpStream));
    }

    // The plain body of message for reading, as the action opens a signature's.
    void OpenBodyToRead(const standin::Message& message, ComRef<IMessage>& lpMessage, ComRef<IStream>& lpStream)
    {
        // On failure lpStream stays empty and only this helper ends, so each caller tests lpStream
        // before it reads.
        ASSERT_HR(S_OK, OpenMessage(message, MAPI_MODIFY, lpMessage));
        ASSERT_HR(S_OK, OpenBody(lpMessage.Get(), PR_BODY_A, STGM_READ, lpStream));
    }

    // Declared before lpSession and therefore destroyed after it, so the world outlives the
    // session opened on it.
    standin::World world;
    ComRef<IMAPISession> lpSession;
    // Set to false by a test that makes the audit record a problem.
    bool fExpectClean = true;
};

// Restrictions on a hierarchy table: which subfolders each one lets through, or the code it
// is refused with.
struct RestrictionCase {
    // Becomes part of the test's name through PrintToStringParamName, so it must be unique in the
    // suite and made of letters, digits or underscores.
    const char* szName;
    // Selects the kind of restriction, and with it the union member that the test fills.
    ULONG rt;
    ULONG ulLevel;  // fuzzy level, or relop for RES_PROPERTY
    const char* szValue;
    // With a failure code here, matches is not looked at: the test checks that no row set came
    // back and ends.
    HRESULT hr;
    // In table order, which is the order in which the folders were added.
    std::vector<std::string> matches;
};
PRINT_CASE_AS(RestrictionCase, szName)

struct RestrictionTest : StandinTest, testing::WithParamInterface<RestrictionCase> {};

TEST_P(RestrictionTest, TableDoesTheMatching)
{
    const RestrictionCase& c = GetParam();
    standin::Folder& root = world.AddStore("Default").root;
    // The names are code page 1252 bytes. The literal is broken after \xDF because a hex escape
    // swallows each hex digit that follows: "\xDFe" would be read as the single escape DFE.
    for (const char* sz : {"signature", "Signatures", "SIGNATURE", "My Signature", "Signature",
             "Gr\xFC\xDF"
             "e & Co",
             "Gr\xFCsse & Co", "\x8Akoda",
             "\x9C"
             "uvre"})
        root.AddFolder(sz);
    // This folder is created as "Signature" but has its name taken away, so its row carries an
    // error value in the name column. ExactCase therefore expects one "Signature" and not two.
    root.AddFolder("Signature").hasName = false;
    root.folders[0]->AddFolder("Signature");  // deeper: never in the table
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot("Default", lpStore, lpRoot);
    // OpenRoot's asserts cannot end the test themselves, so the result is checked here before it
    // is used.
    ASSERT_TRUE(lpRoot);
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpRoot->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));

    SPropValue pv = StringValue(PR_DISPLAY_NAME_A, c.szValue);
    SRestriction res{};
    res.rt = c.rt;
    // The And case also takes the else branch, so its union holds a content restriction under the
    // type RES_AND. It works because the table is expected to refuse on the type, before it would
    // read the union as a list.
    if (c.rt == RES_PROPERTY)
        res.res.resProperty = {c.ulLevel, PR_DISPLAY_NAME_A, &pv};
    else
        res.res.resContent = {c.ulLevel, PR_DISPLAY_NAME_A, &pv};
    SizedSPropTagArray(2, sptCols) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    RowSet rows;
    const HRESULT hr =
        HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), &res, nullptr, 0, rows.Out());
    EXPECT_HR(c.hr, hr);
    if (FAILED(c.hr)) {
        // A refused query must leave the out-parameter null, so that a caller has nothing to free.
        EXPECT_EQ(nullptr, rows.Get());
        return;
    }
    // For IgnoreCase the nine named folders give "signature", "SIGNATURE" and "Signature", while
    // "Signatures" and "My Signature" drop out because FL_FULLSTRING compares the whole name.
    EXPECT_EQ(c.matches, Names(rows.Get()));
}

// The cases separate a query that finds nothing from one that is refused: NoMatch expects S_OK
// with no rows, Substring expects MAPI_E_TOO_COMPLEX. PropertyEq shows that RELOP_EQ compares case
// exactly. In IgnoreCase1252 the byte DC matches FC while DF matches itself alone, so the sharp s
// spelling and the double s spelling never find each other.
INSTANTIATE_TEST_SUITE_P(Kinds, RestrictionTest,
    testing::Values(RestrictionCase{"IgnoreCase", RES_CONTENT, FL_FULLSTRING | FL_IGNORECASE, "Signature", S_OK,
                        {"signature", "SIGNATURE", "Signature"}},
        RestrictionCase{"ExactCase", RES_CONTENT, FL_FULLSTRING, "Signature", S_OK, {"Signature"}},
        RestrictionCase{"PropertyEq", RES_PROPERTY, RELOP_EQ, "SIGNATURE", S_OK, {"SIGNATURE"}},
        RestrictionCase{"NoMatch", RES_CONTENT, FL_FULLSTRING | FL_IGNORECASE, "Signatur", S_OK, {}},
        // Letters outside ASCII fold as code page 1252 folds them; sharp s has no capital there.
        RestrictionCase{"IgnoreCase1252", RES_CONTENT, FL_FULLSTRING | FL_IGNORECASE,
            "GR\xDC\xDF"
            "E & CO",
            S_OK,
            {"Gr\xFC\xDF"
             "e & Co"}},
        RestrictionCase{"IgnoreCaseCaron", RES_CONTENT, FL_FULLSTRING | FL_IGNORECASE,
            "\x9A"
            "KODA",
            S_OK, {"\x8Akoda"}},
        RestrictionCase{"IgnoreCaseLigature", RES_CONTENT, FL_FULLSTRING | FL_IGNORECASE,
            "\x8C"
            "UVRE",
            S_OK,
            {"\x9C"
             "uvre"}},
        RestrictionCase{"SharpSIsNoDoubleS", RES_CONTENT, FL_FULLSTRING | FL_IGNORECASE, "GR\xDCSSE & CO", S_OK,
            {"Gr\xFCsse & Co"}},
        RestrictionCase{"ExactCase1252", RES_CONTENT, FL_FULLSTRING,
            "GR\xDC\xDF"
            "E & CO",
            S_OK, {}},
        RestrictionCase{"Substring", RES_CONTENT, FL_SUBSTRING | FL_IGNORECASE, "Signature", MAPI_E_TOO_COMPLEX, {}},
        RestrictionCase{"Prefix", RES_CONTENT, FL_PREFIX, "Signature", MAPI_E_TOO_COMPLEX, {}},
        RestrictionCase{"PropertyNe", RES_PROPERTY, RELOP_NE, "Signature", MAPI_E_TOO_COMPLEX, {}},
        RestrictionCase{"And", RES_AND, 0, "Signature", MAPI_E_TOO_COMPLEX, {}}),
    testing::PrintToStringParamName());

// Of two stores only the second is marked as default, and the restriction on the boolean column
// has to pick it without regard to names or to the order of the rows.
TEST_F(StandinTest, DefaultStoreIsFoundByPropertyRestriction)
{
    world.AddStore("Archive", false);
    world.AddStore("Mailbox", true);
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, Session()->GetMsgStoresTable(0, lpTable.Out()));
    // PR_DEFAULT_STORE sits between the other two columns, which puts the entry identifier at
    // lpProps[2] here and not at lpProps[1] as in OpenStore.
    SizedSPropTagArray(3, sptCols) = {3, {PR_DISPLAY_NAME_A, PR_DEFAULT_STORE, PR_ENTRYID}};
    SPropValue pv{};
    pv.ulPropTag = PR_DEFAULT_STORE;
    pv.Value.b = TRUE;
    SRestriction res{};
    res.rt = RES_PROPERTY;
    res.res.resProperty = {RELOP_EQ, PR_DEFAULT_STORE, &pv};
    RowSet rows;
    ASSERT_HR(
        S_OK, HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), &res, nullptr, 0, rows.Out()));
    EXPECT_EQ(std::vector<std::string>{"Mailbox"}, Names(rows.Get()));
    EXPECT_EQ(PR_ENTRYID, rows->aRow[0].lpProps[2].ulPropTag);

    // One logged call; the table's own methods are not in the log.
    const standin::Call& call = standin::Calls().back();
    EXPECT_EQ("HrQueryAllRows", call.op);
    EXPECT_EQ("table:stores", call.object);
    // The detail spells out the columns in the order asked for, then the restriction with its
    // operator, tag and value; TRUE is written as 1.
    EXPECT_EQ("columns=PR_DISPLAY_NAME_A,PR_DEFAULT_STORE,PR_ENTRYID restriction=property(EQ,PR_DEFAULT_STORE,1) "
              "sort=none",
        call.detail);
    EXPECT_EQ(0u,
        standin::CountOf("IMAPITable::SetColumns") + standin::CountOf("IMAPITable::Restrict") +
            standin::CountOf("IMAPITable::QueryRows"));
}

// QueryRows goes on where the last call ended, and says it is at the end with an empty set.
TEST_F(StandinTest, QueryRowsMovesTheCursor)
{
    // The 250 messages are asked for in hundreds, so the third call comes up short at 50 and the
    // fourth finds nothing left.
    standin::Folder& folder = world.AddStore("Default").root;
    for (int i = 1; i <= 250; ++i) folder.AddMessage("m" + std::to_string(i));
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot("Default", lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpRoot->GetContentsTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    SizedSPropTagArray(2, sptCols) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    ASSERT_HR(S_OK, lpTable->SetColumns(reinterpret_cast<LPSPropTagArray>(&sptCols), 0));
    ASSERT_HR(S_OK, lpTable->Restrict(nullptr, 0));

    std::vector<std::string> firstAndLast;
    std::vector<ULONG> sizes;
    RowSet rows;
    // One call more than the rows need, so that the empty set at the end is seen as well.
    for (int i = 0; i < 4; ++i) {
        // The same RowSet takes each batch. Its earlier rows have to be freed on the way, or the
        // audit in TearDown would count them as still held.
        ASSERT_HR(S_OK, lpTable->QueryRows(100, 0, rows.Out()));
        sizes.push_back(rows->cRows);
        // An empty set has no first or last name, and calling front() or back() on an empty vector
        // is undefined.
        if (rows->cRows) {
            const std::vector<std::string> names = Names(rows.Get());
            firstAndLast.push_back(names.front() + ".." + names.back());
        }
    }
    EXPECT_EQ((std::vector<ULONG>{100, 100, 50, 0}), sizes);
    EXPECT_EQ((std::vector<std::string>{"m1..m100", "m101..m200", "m201..m250"}), firstAndLast);
    // The log records the number asked for, so the calls that delivered 50 and 0 rows also show
    // 100.
    EXPECT_EQ((std::vector<LONG>{100, 100, 100, 100}), standin::RowsAsked("IMAPITable::QueryRows"));
    EXPECT_EQ("PR_DISPLAY_NAME_A,PR_ENTRYID", LastCall("IMAPITable::SetColumns").detail);
}

// A table that pages delivers at most its page a call while rows remain, forwards and backwards,
// and an empty set only at the end; other tables and HrQueryAllRows are not held to the page.
TEST_F(StandinTest, PagingTableDeliversAtMostItsPage)
{
    standin::Folder& root = world.AddStore("Default").root;
    for (int i = 1; i <= 7; ++i) root.AddMessage("m" + std::to_string(i));
    root.AddFolder("a");
    root.AddFolder("b");
    // The table is named as the log names it, with its kind and then its folder in brackets. The
    // page size is set before the table is opened.
    standin::PageRows("table:contents(IPM_SUBTREE)", 3);
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot("Default", lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpRoot->GetContentsTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    SizedSPropTagArray(1, sptCols) = {1, {PR_DISPLAY_NAME_A}};
    ASSERT_HR(S_OK, lpTable->SetColumns(reinterpret_cast<LPSPropTagArray>(&sptCols), 0));

    std::vector<std::vector<std::string>> batches;
    RowSet rows;
    // With a page of 3 and seven rows, 100 gives m1 to m3, 2 gives m4 and m5 because the request
    // is below the page, and 100 gives the two that remain. Two more requests stay empty at the
    // end. Then -100 steps back one page and yields m5 to m7, still in table order.
    for (LONG lAsk : {100, 2, 100, 100, 100, -100}) {
        ASSERT_HR(S_OK, lpTable->QueryRows(lAsk, 0, rows.Out()));
        // Names copies the text out, so the batch survives when the next call replaces the rows.
        batches.push_back(Names(rows.Get()));
    }
    const std::vector<std::vector<std::string>> expected = {
        {"m1", "m2", "m3"}, {"m4", "m5"}, {"m6", "m7"}, {}, {}, {"m5", "m6", "m7"}};
    EXPECT_EQ(expected, batches);
    EXPECT_EQ((std::vector<LONG>{100, 2, 100, 100, 100, -100}), standin::RowsAsked("IMAPITable::QueryRows"))
        << "the log keeps what was asked";

    // All seven rows come back in one set, whatever position the reads above left the cursor in.
    ASSERT_HR(S_OK, HrQueryAllRows(lpTable.Get(), nullptr, nullptr, nullptr, 0, rows.Out()));
    EXPECT_EQ(7u, rows->cRows);

    ComRef<IMAPITable> lpHierarchy;
    ASSERT_HR(S_OK, lpRoot->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpHierarchy.Out()));
    ASSERT_HR(S_OK, lpHierarchy->QueryRows(100, 0, rows.Out()));
    EXPECT_EQ(2u, rows->cRows) << "only the named table pages";
}

// An error cell is the named table's alone: the row asked for (or every row) carries the error
// value in that column, a restriction on it passes the row over, other tables are untouched.
TEST_F(StandinTest, ErrorCellsBelongToTheNamedTable)
{
    standin::Folder& root = world.AddStore("Default").root;
    standin::Folder& parent = root.AddFolder("Parent");
    parent.AddFolder("x");
    parent.AddFolder("y");
    parent.AddMessage("note");
    // The last argument is a row index counted from 0. Here it hits the root's one subfolder,
    // "Parent"; in the next call 1 hits "y", the second subfolder of "Parent".
    standin::ErrorCell("table:hierarchy(IPM_SUBTREE)", PR_DISPLAY_NAME_A, MAPI_E_CORRUPT_DATA, 0);
    standin::ErrorCell("table:hierarchy(Parent)", PR_ENTRYID, MAPI_E_NOT_FOUND, 1);
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot("Default", lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);

    SizedSPropTagArray(2, sptCols) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    ComRef<IMAPITable> lpTable;
    RowSet rows;
    ASSERT_HR(S_OK, lpRoot->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    ASSERT_HR(S_OK,
        HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out()));
    ASSERT_EQ(1u, rows->cRows);
    // CHANGE_PROP_TYPE keeps the property's identifier and swaps its type, so a reader has to
    // compare the whole tag before touching the value. With PT_ERROR the union holds err and no
    // string.
    EXPECT_EQ(CHANGE_PROP_TYPE(PR_DISPLAY_NAME_A, PT_ERROR), rows->aRow[0].lpProps[0].ulPropTag);
    EXPECT_HR(MAPI_E_CORRUPT_DATA, rows->aRow[0].lpProps[0].Value.err);
    EXPECT_EQ(PR_ENTRYID, rows->aRow[0].lpProps[1].ulPropTag);
    SPropValue pv = StringValue(PR_DISPLAY_NAME_A, "Parent");
    SRestriction res = ContentRestriction(FL_FULLSTRING, &pv);
    // The row's name would be "Parent" without the error cell, so an empty result shows that the
    // restriction sees the error and not the name behind it.
    ASSERT_HR(S_OK, HrQueryAllRows(lpTable.Get(), nullptr, &res, nullptr, 0, rows.Out()));
    EXPECT_EQ(0u, rows->cRows) << "an error value matches no restriction";

    // "Parent", found by its entry identifier: its own subfolders and its messages.
    ASSERT_HR(S_OK, lpTable->Restrict(nullptr, 0));
    // The previous query left its restriction on the table, which is why it is lifted just above.
    // This query names no columns, yet lpProps[1] is read as the entry identifier below, so the
    // order set by the first query on this table has to hold.
    ASSERT_HR(S_OK, HrQueryAllRows(lpTable.Get(), nullptr, nullptr, nullptr, 0, rows.Out()));
    ASSERT_EQ(1u, rows->cRows);
    // Points into rows, so the folder must be opened before the next query refills them.
    const SBinary& eid = rows->aRow[0].lpProps[1].Value.bin;
    ComRef<IMAPIFolder> lpParent;
    ULONG ulType = 0;
    ASSERT_HR(S_OK,
        lpStore->OpenEntry(eid.cb, reinterpret_cast<LPENTRYID>(eid.lpb), nullptr, MAPI_DEFERRED_ERRORS, &ulType,
            AsUnknownOut(lpParent)));
    ASSERT_HR(S_OK, lpParent->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    ASSERT_HR(S_OK,
        HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out()));
    // Both rows must be there before aRow[1] is read.
    ASSERT_EQ(2u, rows->cRows);
    const SRow* aRow = rows->aRow;
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), Names(rows.Get()));
    EXPECT_EQ(PR_ENTRYID, aRow[0].lpProps[1].ulPropTag);
    // Only "y" loses its entry identifier; its name in the same row and the identifier of "x" stay
    // intact.
    EXPECT_EQ(CHANGE_PROP_TYPE(PR_ENTRYID, PT_ERROR), aRow[1].lpProps[1].ulPropTag);
    EXPECT_HR(MAPI_E_NOT_FOUND, aRow[1].lpProps[1].Value.err);
    ASSERT_HR(S_OK, lpParent->GetContentsTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    ASSERT_HR(S_OK,
        HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out()));
    ASSERT_EQ(1u, rows->cRows);
    EXPECT_EQ(PR_ENTRYID, rows->aRow[0].lpProps[1].ulPropTag) << "the folder's contents keep theirs";
}

// Values that a row or a property array lacks come back tagged PT_ERROR, never as garbage.
TEST_F(StandinTest, MissingValuesComeBackAsErrors)
{
    standin::Store& store = world.AddStore("Default");
    store.root.AddFolder("Named");
    store.root.AddFolder("Hidden").hasName = false;
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot("Default", lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);

    // Unlike an error cell this names no table, so it comes after OpenRoot, which itself needs
    // PR_ENTRYID from the stores table.
    standin::ErrorProp(PR_ENTRYID, MAPI_E_CORRUPT_DATA);
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpRoot->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    SizedSPropTagArray(2, sptCols) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    RowSet rows;
    ASSERT_HR(S_OK,
        HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), nullptr, nullptr, 0, rows.Out()));
    // The second row is present although its folder has no name: a missing value marks the cell
    // and does not remove the row.
    EXPECT_EQ((std::vector<std::string>{"Named", "<error>"}), Names(rows.Get()));
    const SRow* aRow = rows->aRow;  // a row set runs past its declared one row
    EXPECT_EQ(CHANGE_PROP_TYPE(PR_DISPLAY_NAME_A, PT_ERROR), aRow[1].lpProps[0].ulPropTag);
    EXPECT_HR(MAPI_E_NOT_FOUND, aRow[1].lpProps[0].Value.err);
    EXPECT_EQ(CHANGE_PROP_TYPE(PR_ENTRYID, PT_ERROR), rows->aRow[0].lpProps[1].ulPropTag);
    EXPECT_HR(MAPI_E_CORRUPT_DATA, rows->aRow[0].lpProps[1].Value.err);

    // A store without an IPM subtree, and an unknown tag: a warning and error values.
    store.hasIpmSubtree = false;
    // The store was opened while it still had its subtree, and now reports it as missing: the open
    // store answers from the world as it stands, where an open message keeps a copy. OpenRoot
    // needed the subtree, so it could not be taken away earlier.
    SizedSPropTagArray(2, sptStore) = {2, {PR_IPM_SUBTREE_ENTRYID, PROP_TAG(PT_LONG, 0x6700)}};
    ULONG cValues = 0;
    MapiBuf<SPropValue> props;
    // MAPI_W_ERRORS_RETURNED is a success code, so a check with FAILED lets it pass. One value
    // still comes back for each tag asked, in the same order, and the tags tell which of them are
    // errors.
    EXPECT_HR(MAPI_W_ERRORS_RETURNED,
        lpStore->GetProps(reinterpret_cast<LPSPropTagArray>(&sptStore), 0, &cValues, props.Out()));
    ASSERT_EQ(2u, cValues);
    EXPECT_EQ(CHANGE_PROP_TYPE(PR_IPM_SUBTREE_ENTRYID, PT_ERROR), props.Get()[0].ulPropTag);
    EXPECT_EQ(PROP_TAG(PT_ERROR, 0x6700), props.Get()[1].ulPropTag);

    // A faulted GetProps with the warning delivers every value as an error value.
    standin::FailOn("IMAPIFolder::GetProps", 1, MAPI_W_ERRORS_RETURNED);
    SizedSPropTagArray(1, sptCount) = {1, {PR_CONTENT_COUNT}};
    // The fault is set for the first IMAPIFolder::GetProps. The earlier calls on the store do not
    // use it up, because faults count by operation name.
    EXPECT_HR(MAPI_W_ERRORS_RETURNED,
        lpRoot->GetProps(reinterpret_cast<LPSPropTagArray>(&sptCount), 0, &cValues, props.Out()));
    ASSERT_EQ(1u, cValues);
    EXPECT_EQ(CHANGE_PROP_TYPE(PR_CONTENT_COUNT, PT_ERROR), props.Get()[0].ulPropTag);
}

// Writes stay in the opened message until SaveChanges; then the world's message has them.
TEST_F(StandinTest, OnlySaveChangesWritesTheStore)
{
    standin::Message& message = world.AddStore("Default").root.AddMessage("Hello", std::string("Hi"));
    ComRef<IMessage> lpMessage;
    ASSERT_HR(S_OK, OpenMessage(message, MAPI_MODIFY, lpMessage));
    ComRef<IStream> lpStream;
    ASSERT_HR(S_OK, OpenBody(lpMessage.Get(), PR_BODY_A, STGM_WRITE, lpStream));
    LARGE_INTEGER zero{};
    // A new stream starts at position 0, so without the seek the two bytes would overwrite "Hi"
    // instead of following it.
    ASSERT_HR(S_OK, lpStream->Seek(zero, STREAM_SEEK_END, nullptr));
    ASSERT_HR(S_OK, lpStream->Write("!!", 2, nullptr));
    EXPECT_EQ("!!", standin::Calls().back().detail);
    // For a write the log's rows field holds the number of bytes, and detail holds the bytes
    // themselves.
    EXPECT_EQ(2, standin::Calls().back().rows);
    ASSERT_HR(S_OK, lpStream->Commit(STGC_DEFAULT));
    EXPECT_EQ("Hi", message.body.value_or("<none>")) << "a commit changes only the opened copy";

    WINBOOL fUpdated = FALSE;
    // fUpdated starts as FALSE, so TRUE can only come from the call. The committed stream counts
    // as a change to the body even though nothing has been saved.
    ASSERT_HR(S_OK, RTFSync(lpMessage.Get(), RTF_SYNC_RTF_CHANGED | RTF_SYNC_BODY_CHANGED, &fUpdated));
    EXPECT_TRUE(fUpdated) << "the body changed since the message was opened";
    SPropValue pv{};
    pv.ulPropTag = PR_RTF_IN_SYNC;
    pv.Value.b = FALSE;
    MapiBuf<SPropProblemArray> problems;
    ASSERT_HR(S_OK, lpMessage->SetProps(1, &pv, problems.Out()));
    EXPECT_EQ(std::nullopt, message.rtf) << "neither reaches the store before the save";
    EXPECT_EQ(std::nullopt, message.rtfInSync) << "neither reaches the store before the save";

    // This one call carries over three changes at once: the committed body, the RTF made by
    // RTFSync and the flag from SetProps.
    ASSERT_HR(S_OK, lpMessage->SaveChanges(KEEP_OPEN_READWRITE));
    EXPECT_EQ("Hi!!", message.body.value_or("<none>"));
    EXPECT_TRUE(message.rtf.has_value());
    // The fallback is true, so a flag that was never stored fails the check just as a stored true
    // would.
    EXPECT_EQ(false, message.rtfInSync.value_or(true));
    EXPECT_EQ(1, message.saves);
    EXPECT_EQ(KEEP_OPEN_READWRITE, standin::Calls().back().flags);

    // A second opening that is released unsaved leaves the store as it was.
    ComRef<IMessage> lpOther;
    ASSERT_HR(S_OK, OpenMessage(message, MAPI_MODIFY, lpOther));
    ComRef<IStream> lpOtherStream;
    ASSERT_HR(S_OK, OpenBody(lpOther.Get(), PR_BODY_A, STGM_WRITE, lpOtherStream));
    // Written at position 0, this would turn "Hi!!" into "Xi!!" if it ever reached the store, so
    // the comparison below would notice.
    ASSERT_HR(S_OK, lpOtherStream->Write("X", 1, nullptr));
    ASSERT_HR(S_OK, lpOtherStream->Commit(STGC_DEFAULT));
    lpOther.Reset();  // the stream outlives its message and still commits safely
    EXPECT_HR(S_OK, lpOtherStream->Commit(STGC_DEFAULT));
    lpOtherStream.Reset();
    // Two commits and no SaveChanges: the text and the count of saves are both as the first
    // opening left them.
    EXPECT_EQ("Hi!!", message.body.value_or("<none>"));
    EXPECT_EQ(1, message.saves);
}

// Each opening sees the message as it was when opened, and each stream the bytes it was opened on,
// whatever another opening saves or a later SetProps sets meanwhile.
TEST_F(StandinTest, OpeningsAndStreamsKeepWhatTheyOpened)
{
    standin::Message& message = world.AddStore("Default").root.AddMessage("Hello", std::string("old"));
    // Rewinds first, so it can be called repeatedly on one stream, then reads in pieces of up to
    // 64 bytes. The end is a successful read of 0 bytes, which is why cb is tested along with the
    // result.
    auto readAll = [](IStream* lpStream) {
        LARGE_INTEGER zero{};
        lpStream->Seek(zero, STREAM_SEEK_SET, nullptr);
        std::string s;
        char buf[64];
        ULONG cb = 0;
        while (SUCCEEDED(lpStream->Read(buf, sizeof buf, &cb)) && cb) s.append(buf, cb);
        return s;
    };
    ComRef<IMessage> lpReader, lpWriter;
    // Both openings are made before anything is written, so each starts from "old".
    ASSERT_HR(S_OK, OpenMessage(message, MAPI_MODIFY, lpReader));
    ASSERT_HR(S_OK, OpenMessage(message, MAPI_MODIFY, lpWriter));
    ComRef<IStream> lpRead, lpWrite;
    ASSERT_HR(S_OK, OpenBody(lpReader.Get(), PR_BODY_A, STGM_READ, lpRead));
    ASSERT_HR(S_OK, OpenBody(lpWriter.Get(), PR_BODY_A, STGM_WRITE, lpWrite));
    LARGE_INTEGER zero{};
    ASSERT_HR(S_OK, lpWrite->Seek(zero, STREAM_SEEK_END, nullptr));
    ASSERT_HR(S_OK, lpWrite->Write("+new", 4, nullptr));
    ASSERT_HR(S_OK, lpWrite->Commit(STGC_DEFAULT));
    ASSERT_HR(S_OK, lpWriter->SaveChanges(KEEP_OPEN_READWRITE));
    EXPECT_EQ("old+new", message.body.value_or("<none>"));
    EXPECT_EQ("old+new", readAll(lpWrite.Get())) << "the writer's stream reads what it committed";

    EXPECT_EQ("old", readAll(lpRead.Get())) << "the other opening's stream keeps its bytes";
    // Starts as TRUE so that FALSE has to be set by the call.
    WINBOOL fUpdated = TRUE;
    ASSERT_HR(S_OK, RTFSync(lpReader.Get(), RTF_SYNC_RTF_CHANGED | RTF_SYNC_BODY_CHANGED, &fUpdated));
    EXPECT_FALSE(fUpdated) << "the other opening changed nothing of its own";
    SPropValue pv{};
    pv.ulPropTag = PR_BODY_A;
    pv.Value.lpszA = const_cast<LPSTR>("set");
    ASSERT_HR(S_OK, lpReader->SetProps(1, &pv, nullptr));
    EXPECT_EQ("old", readAll(lpRead.Get())) << "a stream keeps its bytes when SetProps changes the property";
    ComRef<IStream> lpAgain;
    // Opened after SetProps and so on the new value, while lpRead, opened on the same message
    // earlier, still gives "old".
    ASSERT_HR(S_OK, OpenBody(lpReader.Get(), PR_BODY_A, STGM_READ, lpAgain));
    EXPECT_EQ("set", readAll(lpAgain.Get()));
    EXPECT_EQ("old+new", message.body.value_or("<none>")) << "unsaved, nothing reaches the store";
}

// What a message refuses: modification of a read-only message, writes without MAPI_MODIFY, a
// body it does not have, a write to a body opened for reading.
struct AccessCase {
    const char* szName;
    bool fReadOnly;
    ULONG ulOpenFlags;
    // A failure here ends the case after the open, and the fields below it are then filler.
    HRESULT hrOpen;
    ULONG tag;
    ULONG ulOptions;
    // Result of opening the body stream. The stream pointer must be null exactly when this is a
    // failure.
    HRESULT hrProperty;
    HRESULT hrWrite;  // a one-byte Write to the body stream, when it opened
};
PRINT_CASE_AS(AccessCase, szName)

struct AccessTest : StandinTest, testing::WithParamInterface<AccessCase> {};

// Each case goes as far as its codes allow: open the message, open a body, write one byte. Saving
// is tried in addition where the message was opened without MAPI_MODIFY.
TEST_P(AccessTest, RefusesWhatItMust)
{
    const AccessCase& c = GetParam();
    // The message is given a plain body and no HTML one, which is what makes the MissingHtml case
    // fail with MAPI_E_NOT_FOUND.
    standin::Message& message = world.AddStore("Default").root.AddMessage("Hello", std::string("Hi"));
    message.readOnly = c.fReadOnly;
    ComRef<IMessage> lpMessage;
    EXPECT_HR(c.hrOpen, OpenMessage(message, c.ulOpenFlags, lpMessage));
    // The flags are logged for a refused open too, so this holds before the result is looked at.
    EXPECT_EQ(c.ulOpenFlags, standin::Calls().back().flags);
    if (FAILED(c.hrOpen)) {
        EXPECT_EQ(nullptr, lpMessage.Get());
        return;
    }
    ComRef<IStream> lpStream;
    EXPECT_HR(c.hrProperty, OpenBody(lpMessage.Get(), c.tag, c.ulOptions, lpStream));
    EXPECT_EQ(FAILED(c.hrProperty), lpStream.Get() == nullptr);
    if (lpStream) {
        EXPECT_HR(c.hrWrite, lpStream->Write("x", 1, nullptr));
    }
    if (!(c.ulOpenFlags & MAPI_MODIFY)) {
        // The save is refused even though no change was made, and the message's count of saves
        // stays at 0.
        EXPECT_HR(E_ACCESSDENIED, lpMessage->SaveChanges(KEEP_OPEN_READWRITE));
        EXPECT_EQ(0, message.saves);
    }
}

// The refusing layer shows in the code: the message answers E_ACCESSDENIED, a stream opened for
// reading answers STG_E_ACCESSDENIED. NoModifyWrite uses a message that is not read-only, so its
// refusal comes from the missing MAPI_MODIFY flag alone.
INSTANTIATE_TEST_SUITE_P(Cases, AccessTest,
    testing::Values(AccessCase{"ReadOnlyModify", true, MAPI_MODIFY, E_ACCESSDENIED, 0, 0, S_OK, S_OK},
        AccessCase{"ReadOnlyRead", true, 0, S_OK, PR_BODY_A, STGM_READ, S_OK, STG_E_ACCESSDENIED},
        AccessCase{"NoModifyWrite", false, 0, S_OK, PR_BODY_A, STGM_WRITE, E_ACCESSDENIED, S_OK},
        AccessCase{"MissingHtml", false, MAPI_MODIFY, S_OK, PR_BODY_HTML_A, STGM_WRITE, MAPI_E_NOT_FOUND, S_OK},
        AccessCase{"ModifyRead", false, MAPI_MODIFY, S_OK, PR_BODY_A, STGM_READ, S_OK, STG_E_ACCESSDENIED},
        AccessCase{"ModifyWrite", false, MAPI_MODIFY, S_OK, PR_BODY_A, STGM_WRITE, S_OK, S_OK}),
    testing::PrintToStringParamName());

// Entry identifiers that the stand-in did not hand out are refused, whatever their bytes.
TEST_F(StandinTest, UnknownEntryIdsAreRefused)
{
    standin::Message& message = world.AddStore("Default").root.AddMessage("Hello");
    std::vector<BYTE> good = world.EntryIdOf(message);
    standin::World other;
    // Two ways to be foreign: here this world is asked to identify a message it does not hold, and
    // on the next line the other world identifies its own.
    std::vector<BYTE> foreign = world.EntryIdOf(other.AddStore("Other").root.AddMessage("Hello"));
    std::vector<BYTE> otherWorld = other.EntryIdOf(*other.stores[0]->root.messages[0]);
    // The next three differ from a valid identifier as little as possible: one byte short, one
    // zero byte too long, and the right length with one bit changed in the last byte. A comparison
    // of a prefix, or of the length alone, would let at least one of them through.
    std::vector<BYTE> truncated(good.begin(), good.end() - 1);
    std::vector<BYTE> longer = good;
    longer.push_back(0);
    std::vector<BYTE> flipped = good;
    flipped.back() ^= 0x40;
    std::vector<BYTE> noise(300, 0xA5);
    for (const std::vector<BYTE>* eid : {&foreign, &otherWorld, &truncated, &longer, &flipped, &noise}) {
        ComRef<IMessage> lpMessage;
        ULONG ulType = 0;
        EXPECT_HR(MAPI_E_INVALID_ENTRYID,
            Session()->OpenEntry(static_cast<ULONG>(eid->size()),
                reinterpret_cast<LPENTRYID>(const_cast<BYTE*>(eid->data())), &IID_IMessage, MAPI_MODIFY, &ulType,
                AsUnknownOut(lpMessage)));
        EXPECT_EQ(nullptr, lpMessage.Get());
    }
    ComRef<IMessage> lpMessage;
    ULONG ulType = 0;
    EXPECT_HR(
        MAPI_E_INVALID_ENTRYID, Session()->OpenEntry(0, nullptr, &IID_IMessage, 0, &ulType, AsUnknownOut(lpMessage)));
    EXPECT_EQ("invalid iid=IID_IMessage", standin::Calls().back().detail);
    ComRef<IMsgStore> lpStore;
    // This identifier is valid, but for a message; opening it as a store is refused with the same
    // code.
    EXPECT_HR(MAPI_E_INVALID_ENTRYID,
        Session()->OpenMsgStore(
            0, static_cast<ULONG>(good.size()), reinterpret_cast<LPENTRYID>(good.data()), nullptr, 0, lpStore.Out()));
}

// Faults by index in the log and by operation; calls that give back cannot be failed.
TEST_F(StandinTest, FaultsHitTheChosenCall)
{
    world.AddStore("Default");
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, Session()->GetMsgStoresTable(0, lpTable.Out()));
    // Log positions count from 1, so the next call is size() + 1 and the call at position n is
    // Calls()[n - 1]. If the log holds 2 calls, iNext is 3: the queries are 3 and 4, the Release
    // is 5, and it is read as Calls()[iNext + 1], which is Calls()[4].
    const size_t iNext = standin::Calls().size() + 1;
    standin::FailCall(iNext, MAPI_E_NETWORK_ERROR);
    standin::FailCall(iNext + 2, MAPI_E_NETWORK_ERROR);  // a Release: not faultable
    // The first HrQueryAllRows fails through its log position and still counts, so the second one
    // is the call that times out.
    standin::FailOn("HrQueryAllRows", 2, MAPI_E_TIMEOUT);
    // A count of 0 stands for every call from now on, so both turns of the loop below fail. The
    // one successful call was made before the fault was set.
    standin::FailOn("IMAPISession::GetMsgStoresTable", 0, MAPI_E_BUSY);

    RowSet rows;
    EXPECT_HR(MAPI_E_NETWORK_ERROR, HrQueryAllRows(lpTable.Get(), nullptr, nullptr, nullptr, 0, rows.Out()));
    EXPECT_EQ(nullptr, rows.Get());
    EXPECT_HR(MAPI_E_TIMEOUT, HrQueryAllRows(lpTable.Get(), nullptr, nullptr, nullptr, 0, rows.Out()));
    lpTable.Reset();
    EXPECT_EQ("IMAPITable::Release", standin::Calls()[iNext + 1].op);
    EXPECT_FALSE(standin::Calls()[iNext + 1].faultable);
    EXPECT_EQ(std::vector<std::string>{"session"}, standin::LiveObjectNames())
        << "the table went, though its Release was asked to fail";
    for (int i = 0; i < 2; ++i) {
        EXPECT_HR(MAPI_E_BUSY, Session()->GetMsgStoresTable(0, lpTable.Out()));
        EXPECT_EQ(nullptr, lpTable.Get());
    }
    EXPECT_HR(MAPI_E_BUSY, standin::Calls().back().hr);
}

// Reads: the limit, a warning that still delivers, a failure that delivers nothing, the end.
TEST_F(StandinTest, ReadsDeliverAsTold)
{
    standin::Message& message = world.AddStore("Default").root.AddMessage("Sig", std::string("abcdefgh"));
    ComRef<IMessage> lpMessage;
    ComRef<IStream> lpStream;
    OpenBodyToRead(message, lpMessage, lpStream);
    if (!lpStream) return;
    // The limit of 3 bytes a read combines with the faults below. Eight bytes come as "abc", then
    // "def" with S_FALSE, then nothing with the failure, then "gh", then an empty success. The
    // failed read does not move the position, or "gh" would be lost.
    standin::LimitReads(3);
    standin::FailOn("IStream::Read", 2, S_FALSE);
    standin::FailOn("IStream::Read", 3, STG_E_READFAULT);
    struct Step {
        HRESULT hr;
        std::string bytes;
    };
    std::vector<Step> got;
    for (int i = 0; i < 5; ++i) {
        char buf[200];
        // Starts at a value that no read here delivers, so a failed read or one at the end must
        // set it to 0 itself; otherwise the string below would take 99 bytes of the buffer.
        ULONG cb = 99;
        const HRESULT hr = lpStream->Read(buf, sizeof buf, &cb);
        got.push_back({hr, std::string(buf, cb)});
    }
    const std::vector<Step> expected = {
        {S_OK, "abc"}, {S_FALSE, "def"}, {STG_E_READFAULT, ""}, {S_OK, "gh"}, {S_OK, ""}};
    // Asserted, since the loop indexes both vectors with the same counter.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_HR(expected[i].hr, got[i].hr) << "read " << i + 1;
        EXPECT_EQ(expected[i].bytes, got[i].bytes) << "read " << i + 1;
    }
    EXPECT_EQ((std::vector<LONG>{200, 200, 200, 200, 200}), standin::RowsAsked("IStream::Read"));
}

// What a read leaves of the caller's buffer is undefined: every read fills it, a short one behind
// its bytes and a failed one all through, unless the test turns that off.
TEST_F(StandinTest, ReadsFillWhatTheyLeaveUnlessTold)
{
    standin::Message& message = world.AddStore("Default").root.AddMessage("Sig", std::string("abcdefgh"));
    ComRef<IMessage> lpMessage;
    ComRef<IStream> lpStream;
    OpenBodyToRead(message, lpMessage, lpStream);
    if (!lpStream) return;
    standin::FailOn("IStream::Read", 2, STG_E_READFAULT);
    // Returns the whole buffer whatever cb says. The '#' bytes put in beforehand show which places
    // the read left untouched.
    auto read = [&] {
        char buf[20];
        std::memset(buf, '#', sizeof buf);
        ULONG cb = 0;
        lpStream->Read(buf, sizeof buf, &cb);
        return std::string(buf, sizeof buf);
    };
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. Each of the three pieces is 8 bytes long, which makes 24.
    const std::string fill("<html>\n\0<HTML>\n\0<html>\n\0", 24);
    // The fill starts from its own beginning behind the 8 delivered bytes, so 12 of its bytes
    // complete the 20.
    EXPECT_EQ("abcdefgh" + fill.substr(0, 12), read());
    EXPECT_EQ(fill.substr(0, 20), read()) << "a failed read";
    EXPECT_EQ(fill.substr(0, 20), read()) << "at the end";
    standin::FillBeyondReads(false);
    // The stream is still at its end, so with filling off the read changes nothing in the buffer.
    EXPECT_EQ(std::string(20, '#'), read());
}

// What the audit catches: an extra Release, a call on a released object, frees of what is no
// buffer or was freed before; and what it counts: objects and buffers still held.
TEST_F(StandinTest, AuditCatchesMisuse)
{
    // Set before any misuse, so that TearDown leaves out its audit even if an assert ends the test
    // early.
    fExpectClean = false;
    world.AddStore("Default");
    // Raw pointers, because the holders release by themselves and the test needs to control each
    // release and free.
    IMAPITable* lpTable = nullptr;
    ASSERT_HR(S_OK, Session()->GetMsgStoresTable(0, &lpTable));
    LPSRowSet lpRows = nullptr;
    ASSERT_HR(S_OK, lpTable->QueryRows(10, 0, &lpRows));
    EXPECT_EQ((std::vector<std::string>{"session", "table:stores"}), standin::LiveObjectNames());
    EXPECT_EQ(2u, standin::LiveBuffers()) << "the row set and its one row";
    std::string why;
    EXPECT_FALSE(standin::AuditClean(&why));
    EXPECT_NE(std::string::npos, why.find("table:stores")) << why;

    FreeProws(lpRows);
    EXPECT_EQ(0u, standin::LiveBuffers());
    EXPECT_EQ(0u, lpTable->Release());
    // Nothing is recorded up to this point, so the four problems counted below all come from the
    // lines that follow.
    EXPECT_EQ(std::vector<std::string>{}, standin::Problems());
    lpTable->Release();
    // A released object stays in memory until standin::Reset, which lets this call answer
    // E_UNEXPECTED instead of touching freed memory.
    EXPECT_HR(E_UNEXPECTED, lpTable->QueryRows(1, 0, &lpRows));
    // lpRows still held the freed set before the failed QueryRows cleared it. If the call left it
    // alone, this would be a second free and a fifth problem.
    FreeProws(lpRows);  // null: nothing
    int local = 0;
    MAPIFreeBuffer(&local);
    LPVOID lpv = nullptr;
    ASSERT_HR(S_OK, MAPIAllocateBuffer(16, &lpv));
    MAPIFreeBuffer(lpv);
    MAPIFreeBuffer(lpv);
    // The four are the second Release, the QueryRows after it, the free of a local variable and
    // the second free of the same buffer.
    EXPECT_EQ(4u, standin::Problems().size()) << testing::PrintToString(standin::Problems());
    lpSession.Reset();
    EXPECT_EQ(0u, standin::LiveObjects());
    // No object is held any more, so it is the recorded problems alone that fail the audit now.
    EXPECT_FALSE(standin::AuditClean());
}

// A buffer freed with its parent: MAPIAllocateMore blocks are never freed on their own.
TEST_F(StandinTest, AllocateMoreGoesWithItsParent)
{
    LPVOID lpRoot = nullptr;
    LPVOID lpMore = nullptr;
    ASSERT_HR(S_OK, MAPIAllocateBuffer(8, &lpRoot));
    ASSERT_HR(S_OK, MAPIAllocateMore(1000, lpRoot, &lpMore));
    std::memset(lpMore, 'x', 1000);
    // The added block is counted with its parent and not as a buffer of its own, though its bytes
    // do count in the total: 8 + 1000 = 1008.
    EXPECT_EQ(1u, standin::LiveBuffers());
    EXPECT_EQ(1008u, standin::BytesAllocated());
    MAPIFreeBuffer(lpRoot);
    EXPECT_EQ(0u, standin::LiveBuffers());
    // The peak keeps its value after the free, unlike the count of live buffers.
    EXPECT_EQ(1008u, standin::PeakBytesHeld());
}

TEST_F(StandinTest, HeapAllocCanFailAndIsAudited)
{
    HANDLE hHeap = GetProcessHeap();
    // The fault is for the first HeapAlloc only. It shows as a null return, and the code given
    // here appears in the log.
    standin::FailOn("HeapAlloc", 1, E_OUTOFMEMORY);
    EXPECT_EQ(nullptr, HeapAlloc(hHeap, 0, 32));
    EXPECT_HR(E_OUTOFMEMORY, standin::Calls().back().hr);
    void* pv = HeapAlloc(hHeap, 0, 32);
    ASSERT_NE(nullptr, pv);
    EXPECT_EQ(1u, standin::LiveHeapBlocks());
    EXPECT_TRUE(HeapFree(hHeap, 0, pv));
    EXPECT_EQ(0u, standin::LiveHeapBlocks());
    // Turned off just before the second free, which leaves a problem on record that the audit in
    // TearDown would report.
    fExpectClean = false;
    EXPECT_FALSE(HeapFree(hHeap, 0, pv));
    EXPECT_EQ(1u, standin::Problems().size());
}

// Names come through as they are given: any length, matched whole.
TEST_F(StandinTest, LongNamesRoundTrip)
{
    // The two names agree in their first 5000 characters and differ by one final "X". A comparison
    // that cut names at any length up to 5000 would return both folders.
    const std::string longName(5000, 'n');
    world.AddStore("Default").root.AddFolder(longName + "X");
    world.stores[0]->root.AddFolder(longName);
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpRoot;
    OpenRoot("Default", lpStore, lpRoot);
    ASSERT_TRUE(lpRoot);
    ComRef<IMAPITable> lpTable;
    ASSERT_HR(S_OK, lpRoot->GetHierarchyTable(MAPI_DEFERRED_ERRORS, lpTable.Out()));
    // Borrows the buffer of longName, which is const and outlives the query.
    SPropValue pv = StringValue(PR_DISPLAY_NAME_A, longName.c_str());
    SRestriction res = ContentRestriction(FL_FULLSTRING | FL_IGNORECASE, &pv);
    SizedSPropTagArray(2, sptCols) = {2, {PR_DISPLAY_NAME_A, PR_ENTRYID}};
    RowSet rows;
    ASSERT_HR(
        S_OK, HrQueryAllRows(lpTable.Get(), reinterpret_cast<LPSPropTagArray>(&sptCols), &res, nullptr, 0, rows.Out()));
    EXPECT_EQ(std::vector<std::string>{longName}, Names(rows.Get()));
}

}  // namespace
