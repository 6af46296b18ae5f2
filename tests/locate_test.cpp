// Finding the "Signature" folder in the default store, against the stand-in's stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "select/LocateSignatureFolder.h"
#include "standin/audit.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

// The display name of an opened folder or store, read after the call log has been checked.
std::string DisplayName(IMAPIProp* lpProp)
{
    // The macro declares a structure of its own with room for one tag. It has the layout of
    // SPropTagArray but is another type, hence the cast in the call.
    SizedSPropTagArray(1, sptName) = {1, {PR_DISPLAY_NAME_A}};
    ULONG cValues = 0;
    LPSPropValue lpProps = nullptr;
    const HRESULT hr = lpProp->GetProps(reinterpret_cast<LPSPropTagArray>(&sptName), 0, &cValues, &lpProps);
    // A failed read becomes part of the text, so the comparison in a test shows the code instead
    // of an empty name.
    std::string name = "<no name: " + ShowHr(hr) + ">";
    // GetProps can succeed with a warning and deliver an error value in place of the string. The
    // tag then has another type, and reading lpszA would take an error code for a pointer.
    if (SUCCEEDED(hr) && lpProps && cValues == 1 && lpProps->ulPropTag == PR_DISPLAY_NAME_A)
        name = lpProps->Value.lpszA;
    // The name has been copied into the string by now; lpszA points into this buffer and must not
    // be used after it is freed.
    if (lpProps) MAPIFreeBuffer(lpProps);
    return name;
}

// Makes the nth call of op from now on fail, whatever calls of op were made before.
void FailNext(const char* szOp, int nth, HRESULT hr)
{
    // FailOn counts calls from the start of the log, so those already made are added. One complete
    // lookup makes two HrQueryAllRows calls; asking for the 2nd from then on therefore means call
    // 2 + 2 = 4.
    standin::FailOn(szOp, static_cast<int>(standin::CountOf(szOp)) + nth, hr);
}

size_t LastIndexOf(const std::string& op)
{
    // Stays 0 when op was never called, and GiveBacksAfter(0) would then list the give-backs of
    // the whole log.
    size_t index = 0;
    for (const standin::Call& call : standin::Calls())
        if (call.op == op) index = call.index;
    return index;
}

bool IsRelease(const standin::Call& call)
{
    const std::string suffix = "::Release";
    // The size is tested first: for a shorter name the subtraction would wrap around, and compare
    // would throw for a position past the end.
    return call.op.size() > suffix.size() &&
        call.op.compare(call.op.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsGiveBack(const standin::Call& call)
{
    // Three kinds of ownership end in three ways: property buffers, row sets and interface
    // references.
    return call.op == "MAPIFreeBuffer" || call.op == "FreeProws" || IsRelease(call);
}

// A give-back as the tests name it: a Release by the object it let go of.
std::string GiveBackLabel(const standin::Call& call)
{
    return IsRelease(call) ? "Release " + call.object : call.op;
}

// What was given back after the call at index, in order: the op, and for a Release its object.
std::vector<std::string> GiveBacksAfter(size_t index)
{
    std::vector<std::string> labels;
    for (const standin::Call& call : standin::Calls()) {
        // The call at index is itself left out, so the list begins with what came after it.
        if (call.index <= index || !IsGiveBack(call)) continue;
        labels.push_back(GiveBackLabel(call));
    }
    return labels;
}

class LocateTest : public testing::Test {
protected:
    void SetUp() override { standin::Reset(); }

    void TearDown() override
    {
        // The fixture's own references go first, the session last, because the audit would count
        // anything still held here as left open.
        lpFolder.Reset();
        lpStore.Reset();
        lpSession.Reset();
        std::string why;
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
    }

    // lpSession takes over the new session and holds it until TearDown.
    void OpenSession() { *lpSession.Out() = world.OpenSession(); }
    // lpStore and lpFolder are fields that keep their contents between calls, so a second Locate
    // starts with what the first one left. The fault and second-lookup tests build on this.
    HRESULT Locate() { return LocateSignatureFolder(lpSession.Get(), lpStore, lpFolder); }

    // Declared first and so destroyed last, after the references to objects that come from it.
    standin::World world;
    ComRef<IMAPISession> lpSession;
    ComRef<IMsgStore> lpStore;
    ComRef<IMAPIFolder> lpFolder;
};

// Which store and which folder a lookup over a given layout ends with.
struct FindCase {
    const char* szName;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*pfnBuild)(standin::World& world);
    // A store can be left open while no folder is found: the two fields are judged separately.
    const char* szStore;   // the store left in lpStore, null: none opened
    const char* szFolder;  // the folder left in lpFolder, null: none
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.szName;
}

class LocateFindTest : public LocateTest, public testing::WithParamInterface<FindCase> {};

TEST_P(LocateFindTest, OpensTheTopLevelSignatureFolderOfTheDefaultStore)
{
    const FindCase& c = GetParam();
    c.pfnBuild(world);
    OpenSession();

    // Not finding a store or a folder is a normal ending and not a failure; only the fields tell
    // the difference.
    EXPECT_HR(S_OK, Locate());

    if (c.szStore) {
        ASSERT_TRUE(lpStore);
        EXPECT_EQ(c.szStore, DisplayName(lpStore.Get()));
    } else {
        EXPECT_FALSE(lpStore);
        // The store must never have been opened, which an empty field alone would not show: it
        // could have been opened and let go again.
        EXPECT_EQ(0u, standin::CountOf("IMAPISession::OpenMsgStore"));
    }
    if (c.szFolder) {
        ASSERT_TRUE(lpFolder);
        EXPECT_EQ(c.szFolder, DisplayName(lpFolder.Get()));
    } else {
        EXPECT_FALSE(lpFolder);
    }
}

// Expected names are spelled as in the store, so they also tell which of several candidates was
// opened. The whole name has to match, in any letter case, among the direct children of the
// subtree.
INSTANTIATE_TEST_SUITE_P(Layouts, LocateFindTest,
    testing::Values(FindCase{"Usual", [](standin::World& w) { w.AddSignatureRoot(); }, "Default", "Signature"},
        FindCase{"LowerCase", [](standin::World& w) { w.AddStore("Mail").root.AddFolder("signature"); }, "Mail",
            "signature"},
        FindCase{
            "Capitals", [](standin::World& w) { w.AddStore("Mail").root.AddFolder("SIGNATURE"); }, "Mail", "SIGNATURE"},
        FindCase{"NoDefaultStore", [](standin::World& w) { w.AddStore("Archive", false).root.AddFolder("Signature"); },
            nullptr, nullptr},
        FindCase{"DefaultStoreNotFirst",
            [](standin::World& w) {
                // Both stores hold a match but in different spelling, so "signature" in the result
                // can only have come from Mail, although Archive is listed first.
                w.AddStore("Archive", false).root.AddFolder("SIGNATURE");
                w.AddStore("Mail").root.AddFolder("signature");
            },
            "Mail", "signature"},
        FindCase{"OnlyInAnotherStore",
            [](standin::World& w) {
                // A match in another store is no fallback: the default store is opened and the
                // lookup ends without a folder.
                w.AddStore("Archive", false).root.AddFolder("Signature");
                w.AddStore("Mail").root.AddFolder("Inbox");
            },
            "Mail", nullptr},
        FindCase{"Plural", [](standin::World& w) { w.AddStore("Mail").root.AddFolder("Signatures"); }, "Mail", nullptr},
        FindCase{"LeadingWord", [](standin::World& w) { w.AddStore("Mail").root.AddFolder("My Signature"); }, "Mail",
            nullptr},
        FindCase{"OneLevelDeeper",
            [](standin::World& w) { w.AddStore("Mail").root.AddFolder("Inbox").AddFolder("Signature"); }, "Mail",
            nullptr},
        FindCase{"TwoCasesCapitalsFirst",
            [](standin::World& w) {
                // Both names match when case is ignored. The first one in the table is taken, and
                // the exact spelling "Signature" has no precedence; the next case shows the same
                // with lower case in front.
                standin::Folder& root = w.AddStore("Mail").root;
                root.AddFolder("SIGNATURE");
                root.AddFolder("Signature");
            },
            "Mail", "SIGNATURE"},
        FindCase{"TwoCasesLowerFirst",
            [](standin::World& w) {
                standin::Folder& root = w.AddStore("Mail").root;
                root.AddFolder("signature");
                root.AddFolder("Signature");
            },
            "Mail", "signature"}),
    testing::PrintToStringParamName());

// A lookup that goes wrong after an earlier one succeeded: what it returns and what the two
// fields hold afterwards.
enum class StoreAfter { Unchanged, Empty, Opened };

// The state of the store tells how far the second lookup got: unchanged before the old store is
// let go, empty when the new one fails to open, opened for anything later.
struct FaultCase {
    const char* szName;
    void (*pfnFault)(standin::World& world);
    HRESULT hr;
    StoreAfter store;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.szName;
}

class LocateFaultTest : public LocateTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(LocateFaultTest, EndsAsTheFailureTableSays)
{
    const FaultCase& c = GetParam();
    world.AddSignatureRoot();
    OpenSession();
    ASSERT_HR(S_OK, Locate());
    // The lookup must have filled the folder first, or finding it empty afterwards would prove
    // nothing.
    ASSERT_TRUE(lpFolder);
    // Kept for its address alone, without a reference of its own, so it must not be used to reach
    // the store.
    IMsgStore* const lpFirstStore = lpStore.Get();

    // The fault is set after the successful lookup, which is why the cases use FailNext: the first
    // lookup's calls are already in the log.
    c.pfnFault(world);
    EXPECT_HR(c.hr, Locate());

    // The old folder is gone in every ending, even where the store is unchanged.
    EXPECT_FALSE(lpFolder);
    switch (c.store) {
    case StoreAfter::Unchanged: EXPECT_EQ(lpFirstStore, lpStore.Get()); break;
    case StoreAfter::Empty: EXPECT_FALSE(lpStore); break;
    case StoreAfter::Opened:
        ASSERT_TRUE(lpStore);
        // Compared by name and not with lpFirstStore, since the store opened anew may or may not
        // lie at the same address.
        EXPECT_EQ("Default", DisplayName(lpStore.Get()));
        break;
    }
}

// The numbers pick the call: the first HrQueryAllRows reads the stores and the second the folders;
// the first OpenEntry opens the subtree and the second "Signature". Failures of those two opens
// and of the hierarchy table come back as E_FAIL whatever their own code, so SubtreeOpen injects
// MAPI_E_NOT_FOUND and expects E_FAIL. The other failing calls hand on their code.
INSTANTIATE_TEST_SUITE_P(Endings, LocateFaultTest,
    testing::Values(FaultCase{"StoresTable",
                        [](standin::World&) { FailNext("IMAPISession::GetMsgStoresTable", 1, MAPI_E_NO_ACCESS); },
                        MAPI_E_NO_ACCESS, StoreAfter::Unchanged},
        FaultCase{"StoresQuery", [](standin::World&) { FailNext("HrQueryAllRows", 1, MAPI_E_TOO_COMPLEX); },
            MAPI_E_TOO_COMPLEX, StoreAfter::Unchanged},
        FaultCase{"StoreRowWithoutEntryId", [](standin::World&) { standin::ErrorProp(PR_ENTRYID); }, S_OK,
            StoreAfter::Unchanged},
        FaultCase{"OpenMsgStore",
            [](standin::World&) { FailNext("IMAPISession::OpenMsgStore", 1, MAPI_E_NETWORK_ERROR); },
            MAPI_E_NETWORK_ERROR, StoreAfter::Empty},
        FaultCase{"GetProps", [](standin::World&) { FailNext("IMsgStore::GetProps", 1, MAPI_E_CORRUPT_DATA); },
            MAPI_E_CORRUPT_DATA, StoreAfter::Opened},
        // A subtree identifier delivered as an error value ends with the code that it carries.
        FaultCase{"SubtreeValueAsError",
            [](standin::World&) { standin::ErrorProp(PR_IPM_SUBTREE_ENTRYID, MAPI_E_NO_ACCESS); }, MAPI_E_NO_ACCESS,
            StoreAfter::Opened},
        FaultCase{"StoreWithoutSubtree", [](standin::World& w) { w.stores[0]->hasIpmSubtree = false; },
            MAPI_E_NOT_FOUND, StoreAfter::Opened},
        FaultCase{"SubtreeOpen", [](standin::World&) { FailNext("IMsgStore::OpenEntry", 1, MAPI_E_NOT_FOUND); }, E_FAIL,
            StoreAfter::Opened},
        FaultCase{"HierarchyTable",
            [](standin::World&) { FailNext("IMAPIFolder::GetHierarchyTable", 1, MAPI_E_NO_SUPPORT); }, E_FAIL,
            StoreAfter::Opened},
        FaultCase{"FolderQuery", [](standin::World&) { FailNext("HrQueryAllRows", 2, MAPI_E_TIMEOUT); }, MAPI_E_TIMEOUT,
            StoreAfter::Opened},
        FaultCase{"SignatureOpen", [](standin::World&) { FailNext("IMsgStore::OpenEntry", 2, MAPI_E_NO_ACCESS); },
            E_FAIL, StoreAfter::Opened}),
    testing::PrintToStringParamName());

// What is still held at an ending is given back in one fixed order.
struct GiveBackCase {
    const char* szName;
    // Runs before the only lookup of the test, so FailOn can count from 1 without the help of
    // FailNext.
    void (*pfnFault)();
    // Its last call is where the listing starts; anything given back earlier does not appear in
    // giveBacks.
    const char* szLastOp;  // the call the ending comes after
    std::vector<std::string> giveBacks;
};

void PrintTo(const GiveBackCase& c, std::ostream* os)
{
    *os << c.szName;
}

class LocateGiveBackTest : public LocateTest, public testing::WithParamInterface<GiveBackCase> {};

TEST_P(LocateGiveBackTest, GivesBackWhatIsStillHeldInOrder)
{
    const GiveBackCase& c = GetParam();
    world.AddSignatureRoot();
    OpenSession();
    c.pfnFault();

    // The result is not looked at here, as the fault cases above cover it; only the order of the
    // give-backs counts.
    Locate();

    EXPECT_EQ(c.giveBacks, GiveBacksAfter(LastIndexOf(c.szLastOp)));
}

// Each list shows what was held at that point. A failed GetProps has delivered no buffer, so no
// MAPIFreeBuffer appears, while an error value arrives in a buffer that must be freed. After a
// failed folder query FreeProws is missing: the stores rows are already gone and the query
// delivered none.
INSTANTIATE_TEST_SUITE_P(Endings, LocateGiveBackTest,
    testing::Values(GiveBackCase{"Found", [] {}, "IMsgStore::OpenEntry",
                        {"MAPIFreeBuffer", "Release table:hierarchy(IPM_SUBTREE)", "FreeProws"}},
        GiveBackCase{"GetProps", [] { standin::FailOn("IMsgStore::GetProps", 1, MAPI_E_CORRUPT_DATA); },
            "IMsgStore::GetProps", {"FreeProws", "Release table:stores"}},
        GiveBackCase{"SubtreeValueAsError", [] { standin::ErrorProp(PR_IPM_SUBTREE_ENTRYID); }, "IMsgStore::GetProps",
            {"MAPIFreeBuffer", "FreeProws", "Release table:stores"}},
        GiveBackCase{"HierarchyTable", [] { standin::FailOn("IMAPIFolder::GetHierarchyTable", 1, MAPI_E_NO_SUPPORT); },
            "IMAPIFolder::GetHierarchyTable",
            {"MAPIFreeBuffer", "FreeProws", "Release table:stores", "Release folder:IPM_SUBTREE"}},
        GiveBackCase{"FolderQuery", [] { standin::FailOn("HrQueryAllRows", 2, MAPI_E_TIMEOUT); }, "HrQueryAllRows",
            {"MAPIFreeBuffer", "Release table:hierarchy(IPM_SUBTREE)", "Release folder:IPM_SUBTREE"}}),
    testing::PrintToStringParamName());

TEST_F(LocateTest, GivesBackTheStoresRowsAndSubtreeBeforeTheyAreNoLongerNeeded)
{
    world.AddSignatureRoot();
    OpenSession();

    ASSERT_HR(S_OK, Locate());

    // The stores rows and table go between opening the hierarchy table and the folder query;
    // the subtree folder goes before "Signature" is opened.
    const size_t iHierarchy = LastIndexOf("IMAPIFolder::GetHierarchyTable");
    // The last query is the one for folders; the one for stores comes before the hierarchy table.
    const size_t iFolderQuery = LastIndexOf("HrQueryAllRows");
    const size_t iOpenSignature = LastIndexOf("IMsgStore::OpenEntry");
    std::vector<std::string> between;
    // Looks only between the two opens and marks each give-back by the side of the folder query it
    // falls on, so a release that moves across the query changes the text.
    for (const standin::Call& call : standin::Calls())
        if (call.index > iHierarchy && call.index < iOpenSignature && IsGiveBack(call))
            between.push_back((call.index < iFolderQuery ? "before query: " : "after query: ") + GiveBackLabel(call));
    EXPECT_EQ((std::vector<std::string>{"before query: FreeProws", "before query: Release table:stores",
                  "after query: Release folder:IPM_SUBTREE"}),
        between);
}

TEST_F(LocateTest, MakesEachLookupCallWithItsArguments)
{
    world.AddSignatureRoot();
    OpenSession();

    ASSERT_HR(S_OK, Locate());

    std::vector<std::string> made;
    for (const standin::Call& call : standin::Calls()) {
        // Leaves the give-backs out, so the list holds just the calls that ask for something.
        if (!call.faultable) continue;
        // Room enough for "0x", up to eight hex digits and the closing zero.
        char szFlags[16];
        std::snprintf(szFlags, sizeof szFlags, "0x%02X", static_cast<unsigned>(call.flags));
        made.push_back(
            call.op + " on " + call.object + " " + szFlags + " rows=" + std::to_string(call.rows) + " " + call.detail);
    }
    // The 0x08 is MAPI_DEFERRED_ERRORS, and 0x18 adds MAPI_BEST_ACCESS for the store. In the
    // folder restriction 0x00010000 is FL_IGNORECASE with a full-string match, which is why
    // "SIGNATURE" is found and "Signatures" is not.
    const std::vector<std::string> expected = {
        "IMAPISession::GetMsgStoresTable on session 0x00 rows=0 ",
        "HrQueryAllRows on table:stores 0x00 rows=0 columns=PR_DEFAULT_STORE,PR_ENTRYID "
        "restriction=property(EQ,PR_DEFAULT_STORE,1) sort=none",
        "IMAPISession::OpenMsgStore on session 0x18 rows=0 store:Default ui=0 iid=null",
        "IMsgStore::GetProps on store:Default 0x00 rows=0 PR_IPM_SUBTREE_ENTRYID",
        "IMsgStore::OpenEntry on store:Default 0x08 rows=0 folder:IPM_SUBTREE iid=null",
        "IMAPIFolder::GetHierarchyTable on folder:IPM_SUBTREE 0x08 rows=0 ",
        "HrQueryAllRows on table:hierarchy(IPM_SUBTREE) 0x00 rows=0 columns=PR_DISPLAY_NAME_A,PR_ENTRYID "
        "restriction=content(0x00010000,PR_DISPLAY_NAME_A,\"Signature\") sort=none",
        "IMsgStore::OpenEntry on store:Default 0x08 rows=0 folder:Signature iid=null",
    };
    EXPECT_EQ(Lines(expected), Lines(made));
}

TEST_F(LocateTest, SecondLookupReleasesTheFirstFolderAndStoreBeforeReplacingThem)
{
    world.AddSignatureRoot();
    OpenSession();
    ASSERT_HR(S_OK, Locate());
    // Indexes count from 1, so the size of the log is the index of its last call, and larger ones
    // belong to the second lookup.
    const size_t iSecond = standin::Calls().size();

    ASSERT_HR(S_OK, Locate());

    std::vector<std::string> second;
    for (const standin::Call& call : standin::Calls()) {
        if (call.index <= iSecond) continue;
        // Stops where the new store is asked for, which makes the last entry of the list the call
        // just before it.
        if (call.op == "IMAPISession::OpenMsgStore") break;
        second.push_back(IsGiveBack(call) ? GiveBackLabel(call) : call.op);
    }
    // front and back must not be used on an empty vector.
    ASSERT_FALSE(second.empty());
    // The folder goes before anything else is called. The store goes last, directly before the new
    // one is opened, so a failure while reading the stores table still leaves the old store in
    // place.
    EXPECT_EQ("Release folder:Signature", second.front());
    EXPECT_EQ("Release store:Default", second.back());
    ASSERT_TRUE(lpFolder);
    EXPECT_EQ("Signature", DisplayName(lpFolder.Get()));
}

}  // namespace
