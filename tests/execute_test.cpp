// A rule firing on a message, as the host drives it: Execute picks a signature message at random
// from the named subfolder of "Signature" and appends its body to the target message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <ostream>
#include <string>
#include <vector>

#include "append/SignatureDraw.h"
#include "autosig/CustomAction.h"
#include "HeldBetweenCalls.h"
#include "standin/audit.h"
#include "FaultingCallback.h"
#include "standin/tables.h"
#include "standin/ui.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

size_t IndexOf(const std::string& op, size_t after = 0)
{
    for (const standin::Call& call : standin::Calls())
        if (call.index > after && call.op == op) return call.index;
    return 0;
}

size_t LastIndexOf(const std::string& op)
{
    size_t index = 0;
    for (const standin::Call& call : standin::Calls())
        if (call.op == op) index = call.index;
    return index;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The objects released after the call at index, in order.
std::vector<std::string> ReleasedAfter(size_t index)
{
    std::vector<std::string> objects;
    for (const standin::Call& call : standin::Calls())
        if (call.index > index && EndsWith(call.op, "::Release")) objects.push_back(call.object);
    return objects;
}

// Each contents batch is freed before the next one is fetched.
void ExpectEachBatchFreedBeforeTheNext()
{
    size_t iQuery = IndexOf("IMAPITable::QueryRows");
    for (size_t iNext; (iNext = IndexOf("IMAPITable::QueryRows", iQuery)) != 0; iQuery = iNext) {
        const size_t iFree = IndexOf("FreeProws", iQuery);
        EXPECT_NE(0u, iFree);
        EXPECT_LT(iFree, iNext) << "batch fetched at call " << iQuery << " still held";
    }
}

// Every message of a signature folder is named and worded after its position, from 1.
std::string SignatureText(size_t position)
{
    return "sig " + std::to_string(position);
}

void AddSignatures(standin::Folder& folder, size_t count)
{
    for (size_t i = 1; i <= count; ++i) folder.AddMessage(SignatureText(i), SignatureText(i));
}

// Cases print as their names.
template <class Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(c.szName, os)
{
    return os << c.szName;
}

const char szTargetBody[] = "Hello";
const char szStore[] = "store:Default";

std::string PlainSigned(const std::string& signature)
{
    return szTargetBody + c_plainSeparator + signature;
}

class ExecuteTest : public testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        standin::Store& store = world.AddStore("Default");
        lpTarget = &store.root.AddFolder("Inbox").AddMessage("Target", szTargetBody);
        lpAction = ExchEntryPoint();
        ASSERT_NE(nullptr, lpAction);
    }

    void TearDown() override
    {
        if (lpAction) EndAction();
        std::string why;
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
        EXPECT_EQ(0, host.cReferenceCalls) << "the callback is only borrowed";
    }

    standin::Folder& Signature()
    {
        if (!lpSignature) lpSignature = &world.stores[0]->root.AddFolder("Signature");
        return *lpSignature;
    }

    standin::Folder& AddSubfolder(const char* szName, size_t cMessages)
    {
        standin::Folder& folder = Signature().AddFolder(szName);
        AddSignatures(folder, cMessages);
        return folder;
    }

    // Fires the rule on the target; whatever the outcome, the object holds nothing afterwards but
    // what it keeps between calls.
    HRESULT Execute(const char* szFolderName)
    {
        std::vector<BYTE> eid = world.EntryIdOf(*lpTarget);
        std::string name = szFolderName;
        const HRESULT hr = lpAction->Execute(
            &host, name.data(), static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()));
        EXPECT_EQ("", standin::HeldBetweenCalls()) << "held after Execute returned " << ShowHr(hr);
        return hr;
    }

    // Ends the action as the host does; gives back what the action released while ending.
    std::vector<std::string> EndAction()
    {
        const size_t iBefore = standin::Calls().size();
        EXPECT_EQ(0u, lpAction->Release());
        lpAction = nullptr;
        return ReleasedAfter(iBefore);
    }

    std::string TargetBody() const { return lpTarget->body.value_or("<none>"); }

    standin::World world;
    support::FaultingCallback host{&world};
    standin::Folder* lpSignature = nullptr;
    standin::Message* lpTarget = nullptr;
    ICustomAction* lpAction = nullptr;
};

// What the host passes differently from a proper call, one flag each.
enum Arguments : unsigned {
    kNullFolderName = 1 << 0,
    kNullEntryId = 1 << 1,
    kZeroCount = 1 << 2,  // the entry identifier's byte count
    kNullCallback = 1 << 3,
};

// Arguments: a null name or a null target identifier ends the call before anything is asked of
// the host; the identifier's byte count is the host's business.
struct ArgumentCase {
    const char* szName;
    unsigned arguments;  // of Arguments
    HRESULT hr;
};
PRINT_CASE_AS(ArgumentCase, szName)

struct ExecuteArgumentTest : ExecuteTest, testing::WithParamInterface<ArgumentCase> {};

TEST_P(ExecuteArgumentTest, RefusesOnlyNullPointers)
{
    const ArgumentCase& c = GetParam();
    AddSubfolder("Funny", 1);
    std::vector<BYTE> eid = world.EntryIdOf(*lpTarget);
    CHAR szName[] = "Nowhere";  // matches no subfolder: the call ends before anything is appended
    const size_t iBefore = standin::Calls().size();
    const ULONG cbEntryId = (c.arguments & kZeroCount) ? 0 : static_cast<ULONG>(eid.size());
    const HRESULT hr = lpAction->Execute((c.arguments & kNullCallback) ? nullptr : &host,
        (c.arguments & kNullFolderName) ? nullptr : szName, cbEntryId,
        (c.arguments & kNullEntryId) ? nullptr : reinterpret_cast<LPENTRYID>(eid.data()));
    EXPECT_HR(c.hr, hr);
    const bool fRefused = c.hr == E_INVALIDARG;
    EXPECT_EQ(fRefused ? 0 : 1, host.cGetSession);
    EXPECT_EQ(fRefused, standin::Calls().size() == iBefore)
        << "a refused call calls nothing; this one made " << standin::Calls().size() - iBefore << " calls";
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
    EXPECT_EQ(szTargetBody, TargetBody());
}

INSTANTIATE_TEST_SUITE_P(Arguments, ExecuteArgumentTest,
    testing::Values(ArgumentCase{"NullFolderName", kNullFolderName, E_INVALIDARG},
        ArgumentCase{"NullEntryId", kNullEntryId, E_INVALIDARG},
        ArgumentCase{"NullEntryIdZeroCount", kNullEntryId | kZeroCount, E_INVALIDARG},
        ArgumentCase{"BothNull", kNullFolderName | kNullEntryId, E_INVALIDARG},
        ArgumentCase{"ZeroCountPasses", kZeroCount, S_OK}, ArgumentCase{"NullCallback", kNullCallback, E_INVALIDARG}),
    testing::PrintToStringParamName());

TEST_F(ExecuteTest, StoreWithoutSignatureFolderGivesSFalse)
{
    world.stores[0]->root.AddFolder("Signatures");  // more than the word: not the folder
    EXPECT_HR(S_FALSE, Execute("Funny"));
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
    EXPECT_EQ(szTargetBody, TargetBody());
    EXPECT_EQ(0, lpTarget->saves);
}

// Which subfolder a name selects: the whole display name, in any letter case.
struct NameCase {
    const char* szName;
    const char* szFolderName;
    const char* szSelected;   // the subfolder whose message is appended; null: none
    const char* szSignature;  // that subfolder's signature text
};
PRINT_CASE_AS(NameCase, szName)

struct ExecuteNameTest : ExecuteTest, testing::WithParamInterface<NameCase> {};

TEST_P(ExecuteNameTest, SelectsWholeNameInAnyCase)
{
    const NameCase& c = GetParam();
    AddSubfolder("Funny", 1).messages[0]->body = "funny signature";
    AddSubfolder("Work", 1).messages[0]->body = "work signature";

    EXPECT_HR(S_OK, Execute(c.szFolderName));
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
    if (c.szSelected) {
        EXPECT_EQ(PlainSigned(c.szSignature), TargetBody());
        EXPECT_EQ(1, lpTarget->saves);
    } else {
        EXPECT_EQ(szTargetBody, TargetBody());
        EXPECT_EQ(0, lpTarget->saves);
    }
    // The matched subfolder stays with the object; after a miss it holds no folder at all.
    const std::vector<std::string> released = EndAction();
    const std::vector<std::string> expected = c.szSelected
        ? std::vector<std::string>{std::string("folder:") + c.szSelected, "session", szStore}
        : std::vector<std::string>{"session", szStore};
    EXPECT_EQ(expected, released);
}

INSTANTIATE_TEST_SUITE_P(Names, ExecuteNameTest,
    testing::Values(NameCase{"Exact", "Funny", "Funny", "funny signature"},
        NameCase{"Lower", "funny", "Funny", "funny signature"}, NameCase{"Upper", "WORK", "Work", "work signature"},
        NameCase{"Prefix", "Fun", nullptr, nullptr}, NameCase{"Longer", "Funny stuff", nullptr, nullptr},
        NameCase{"Empty", "", nullptr, nullptr}),
    testing::PrintToStringParamName());

TEST_F(ExecuteTest, TwoMatchingSubfoldersTakeTheFirstRow)
{
    AddSubfolder("funny", 1).messages[0]->body = "first";
    AddSubfolder("FUNNY", 1).messages[0]->body = "second";
    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(PlainSigned("first"), TargetBody());
}

// A folder that says it holds no message: no draw, no contents table, whatever the table holds.
struct EmptyCase {
    const char* szName;
    size_t cMessages;
    bool fCountAsError;
    HRESULT hr;
};
PRINT_CASE_AS(EmptyCase, szName)

struct ExecuteEmptyTest : ExecuteTest, testing::WithParamInterface<EmptyCase> {};

TEST_P(ExecuteEmptyTest, EndsBeforeTheDraw)
{
    const EmptyCase& c = GetParam();
    standin::Folder& folder = AddSubfolder("Funny", c.cMessages);
    folder.contentCount = 0;
    if (c.fCountAsError) {
        folder.contentCount.reset();
        standin::ErrorProp(PR_CONTENT_COUNT);
    }
    EXPECT_HR(c.hr, Execute("Funny"));
    EXPECT_EQ(0u, standin::CountOf("GetSystemTimeAsFileTime")) << "the generator is not seeded";
    EXPECT_EQ(0u, standin::CountOf("IMAPIFolder::GetContentsTable"));
    EXPECT_EQ(szTargetBody, TargetBody());
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
}

INSTANTIATE_TEST_SUITE_P(Counts, ExecuteEmptyTest,
    testing::Values(EmptyCase{"NoMessages", 0, false, S_OK}, EmptyCase{"CountZeroOverMessages", 3, false, S_OK},
        EmptyCase{"CountAsErrorValue", 3, true, MAPI_W_ERRORS_RETURNED}),
    testing::PrintToStringParamName());

// The generator on its own, against values worked out by hand from its definition.
TEST(SignatureDrawTest, FirstValuesOfKnownSeeds)
{
    struct {
        ULONG ulSeed, ulValue;
    } const cases[] = {{0, 38}, {1, 41}, {12345, 7584}, {1700000000, 28462}, {0xFFFFFFFF, 35}};
    for (const auto& c : cases) {
        SignatureDraw draw(c.ulSeed);
        EXPECT_EQ(c.ulValue, draw.Next()) << "seed " << c.ulSeed;
        EXPECT_EQ(c.ulValue % 7 + 1, DrawPosition(c.ulSeed, 7)) << "seed " << c.ulSeed;
        EXPECT_EQ(1u, DrawPosition(c.ulSeed, 1)) << "seed " << c.ulSeed;
    }
}

// The clock picks the message: a folder of seven at a few fixed times, and a folder of one at
// any time.
struct ClockCase {
    const char* szName;
    uint32_t clock;
    size_t cMessages;
    size_t position;  // worked out by hand from the generator's definition
};
PRINT_CASE_AS(ClockCase, szName)

struct ExecuteClockTest : ExecuteTest, testing::WithParamInterface<ClockCase> {};

TEST_P(ExecuteClockTest, PicksThePositionTheClockGives)
{
    const ClockCase& c = GetParam();
    ASSERT_EQ(c.position, ExpectedPosition(c.clock, static_cast<uint32_t>(c.cMessages)));
    AddSubfolder("Funny", c.cMessages);
    standin::ui::SetClock(c.clock);
    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(PlainSigned(SignatureText(c.position)), TargetBody());
    // Seeded after the count is known and before the table is read.
    const size_t iClock = IndexOf("GetSystemTimeAsFileTime");
    EXPECT_LT(IndexOf("IMAPIFolder::GetProps"), iClock);
    EXPECT_LT(iClock, IndexOf("IMAPIFolder::GetContentsTable"));
}

INSTANTIATE_TEST_SUITE_P(Clocks, ExecuteClockTest,
    testing::Values(ClockCase{"Seven0", 0, 7, 4}, ClockCase{"Seven1", 1, 7, 7}, ClockCase{"Seven12345", 12345, 7, 4},
        ClockCase{"Seven1700000000", 1700000000, 7, 1}, ClockCase{"One0", 0, 1, 1}, ClockCase{"One1", 1, 1, 1},
        ClockCase{"One1700000000", 1700000000, 1, 1}, ClockCase{"OneLast", 0xFFFFFFFF, 1, 1}),
    testing::PrintToStringParamName());

TEST_F(ExecuteTest, SameSecondSameMessage)
{
    AddSubfolder("Funny", 50);
    standin::ui::SetClock(1700000123);
    EXPECT_HR(S_OK, Execute("Funny"));
    const std::string first = TargetBody();
    lpTarget->body = szTargetBody;
    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(first, TargetBody());
}

// Paging: full batches of 100 passed over, each freed before the next is fetched, then one batch
// whose last row is the chosen message, held until the append is done.
struct PagingCase {
    const char* szName;
    size_t cMessages;
    uint32_t position;
    size_t cFullBatches;
    LONG cLastBatch;
};
PRINT_CASE_AS(PagingCase, szName)

struct ExecutePagingTest : ExecuteTest, testing::WithParamInterface<PagingCase> {};

TEST_P(ExecutePagingTest, FetchesBatchesOfAtMostHundred)
{
    const PagingCase& c = GetParam();
    AddSubfolder("Funny", c.cMessages);
    standin::ui::SetClock(ClockFor(static_cast<uint32_t>(c.cMessages), c.position));

    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(PlainSigned(SignatureText(c.position)), TargetBody());

    std::vector<LONG> expected(c.cFullBatches, 100);
    expected.push_back(c.cLastBatch);
    EXPECT_EQ(expected, standin::RowsAsked("IMAPITable::QueryRows"));

    // Each batch is freed before the next fetch; the last one only once the target is saved.
    ExpectEachBatchFreedBeforeTheNext();
    EXPECT_LT(LastIndexOf("IMessage::SaveChanges"), LastIndexOf("FreeProws"));
}

INSTANTIATE_TEST_SUITE_P(Positions, ExecutePagingTest,
    testing::Values(PagingCase{"First", 300, 1, 0, 1}, PagingCase{"NinetyNine", 300, 99, 0, 99},
        PagingCase{"Hundred", 300, 100, 0, 100}, PagingCase{"HundredOne", 300, 101, 1, 1},
        PagingCase{"TwoFifty", 300, 250, 2, 50}, PagingCase{"LastReachable", 40000, cReachable, 327, 68}),
    testing::PrintToStringParamName());

// A provider that pages delivers at most its page of rows a call while rows remain. Execute asks
// for the rows still needed, at most 100, counts what each batch really brought, and reaches
// the chosen message however small the pages are.
struct ExecutePagingProviderTest : ExecuteTest, testing::WithParamInterface<std::tuple<ULONG, uint32_t>> {};

TEST_P(ExecutePagingProviderTest, ReachesTheChosenMessage)
{
    const auto [page, position] = GetParam();
    const size_t cMessages = 300;
    AddSubfolder("Funny", cMessages);
    standin::PageRows("table:contents(Funny)", page);
    standin::ui::SetClock(ClockFor(static_cast<uint32_t>(cMessages), position));

    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(PlainSigned(SignatureText(position)), TargetBody());

    // What the provider delivers, worked out batch by batch: min(asked, page).
    std::vector<LONG> expected;
    for (uint32_t needed = position; needed > 0;) {
        const uint32_t asked = std::min<uint32_t>(needed, 100);
        expected.push_back(static_cast<LONG>(asked));
        needed -= std::min<uint32_t>(asked, page);
    }
    EXPECT_EQ(expected, standin::RowsAsked("IMAPITable::QueryRows"));
    ExpectEachBatchFreedBeforeTheNext();
}

INSTANTIATE_TEST_SUITE_P(Providers, ExecutePagingProviderTest,
    testing::Combine(testing::Values(1u, 3u, 30u, 100u), testing::Values(5u, 100u, 101u, 250u)),
    [](const testing::TestParamInfo<std::tuple<ULONG, uint32_t>>& info) {
        return "Page" + std::to_string(std::get<0>(info.param)) + "Position" + std::to_string(std::get<1>(info.param));
    });

// A contents table shorter than the folder's count ends at the first empty batch: it is freed,
// and nothing is appended.
struct ShortCase {
    const char* szName;
    size_t cMessages;
    ULONG ulCount;
    uint32_t position;
    std::vector<LONG> rowsAsked;
    ULONG page = 0;  // the provider's page; 0: whole batches
};
PRINT_CASE_AS(ShortCase, szName)

struct ExecuteShortTableTest : ExecuteTest, testing::WithParamInterface<ShortCase> {};

TEST_P(ExecuteShortTableTest, EndsWithSuccessAndNothingAppended)
{
    const ShortCase& c = GetParam();
    AddSubfolder("Funny", c.cMessages).contentCount = c.ulCount;
    standin::PageRows("table:contents(Funny)", c.page);
    standin::ui::SetClock(ClockFor(c.ulCount, c.position));
    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(c.rowsAsked, standin::RowsAsked("IMAPITable::QueryRows"));
    ExpectEachBatchFreedBeforeTheNext();
    EXPECT_LT(LastIndexOf("IMAPITable::QueryRows"), LastIndexOf("FreeProws")) << "the empty batch is freed";
    EXPECT_EQ(0u, standin::CountOf("IMAPISession::OpenEntry")) << "nothing is opened for the append";
    EXPECT_EQ(szTargetBody, TargetBody());
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
}

INSTANTIATE_TEST_SUITE_P(Tables, ExecuteShortTableTest,
    testing::Values(ShortCase{"EmptyTable", 0, 10, 8, {8}}, ShortCase{"LastBatchShort", 5, 10, 8, {8, 3}},
        ShortCase{"PassedOverBatchShort", 120, 300, 250, {100, 100, 100}},
        ShortCase{"PagedTableShort", 50, 300, 250, {100, 100, 100}, 30}),
    testing::PrintToStringParamName());

// A row that lacks its entry identifier (the value arrives tagged PT_ERROR) is not opened: the
// subfolder row of the match, or the chosen message's row. Execute still succeeds, nothing is
// appended. An error value in a row that was passed over changes nothing.
struct EntryIdCase {
    const char* szName;
    const char* szTable;
    size_t row;  // in the table's own order, from 0
    bool fAppended;
    std::vector<std::string> heldAtEnd;
};
PRINT_CASE_AS(EntryIdCase, szName)

struct ExecuteEntryIdTest : ExecuteTest, testing::WithParamInterface<EntryIdCase> {};

TEST_P(ExecuteEntryIdTest, OpensOnlyARowThatHasIt)
{
    const EntryIdCase& c = GetParam();
    AddSubfolder("Other", 1);
    AddSubfolder("Funny", 7);
    standin::ErrorCell(c.szTable, PR_ENTRYID, MAPI_E_NOT_FOUND, c.row);
    standin::ui::SetClock(ClockFor(7, 4));

    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(c.fAppended ? PlainSigned(SignatureText(4)) : std::string(szTargetBody), TargetBody());
    EXPECT_EQ(c.fAppended ? 2u : 0u, standin::CountOf("IMAPISession::OpenEntry"));
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
    EXPECT_EQ(c.heldAtEnd, EndAction());
}

INSTANTIATE_TEST_SUITE_P(Rows, ExecuteEntryIdTest,
    testing::Values(EntryIdCase{"SubfolderRow", "table:hierarchy(Signature)", 1, false, {"session", szStore}},
        EntryIdCase{"OtherSubfolderRow", "table:hierarchy(Signature)", 0, true, {"folder:Funny", "session", szStore}},
        EntryIdCase{"ChosenMessageRow", "table:contents(Funny)", 3, false, {"folder:Funny", "session", szStore}},
        EntryIdCase{"PassedOverMessageRow", "table:contents(Funny)", 2, true, {"folder:Funny", "session", szStore}}),
    testing::PrintToStringParamName());

// Each call that can fail, with what Execute returns, the boxes shown and what the object still
// holds afterwards (what it releases when it ends, in its order: folder, session, store).
struct FaultCase {
    const char* szName;
    const char* szOp;
    int nth;
    HRESULT hrFault;
    HRESULT hr;
    std::vector<std::string> boxes;
    std::vector<std::string> heldAtEnd;
    size_t cMessages = 1;
    uint32_t position = 1;
};
PRINT_CASE_AS(FaultCase, szName)

struct ExecuteFaultTest : ExecuteTest, testing::WithParamInterface<FaultCase> {};

TEST_P(ExecuteFaultTest, ReturnsTheCodeAndLeavesTheTargetAlone)
{
    const FaultCase& c = GetParam();
    AddSubfolder("Funny", c.cMessages);
    standin::ui::SetClock(ClockFor(static_cast<uint32_t>(c.cMessages), c.position));
    standin::FailOn(c.szOp, c.nth, c.hrFault);

    EXPECT_HR(c.hr, Execute("Funny"));
    EXPECT_EQ(c.boxes, standin::ui::BoxTexts());
    for (const standin::ui::Box& box : standin::ui::Boxes()) {
        EXPECT_EQ(nullptr, box.owner);
        EXPECT_EQ("Error", box.caption);
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.type);
    }
    EXPECT_EQ(szTargetBody, TargetBody());
    EXPECT_EQ(0, lpTarget->saves);
    EXPECT_EQ(c.heldAtEnd, EndAction());
}

const std::vector<std::string> heldSignature = {"folder:Signature", "session", szStore};
const std::vector<std::string> heldSubfolder = {"folder:Funny", "session", szStore};

INSTANTIATE_TEST_SUITE_P(Faults, ExecuteFaultTest,
    testing::Values(FaultCase{"GetSession", "ICustomActionCallback::GetSession", 1, MAPI_E_NETWORK_ERROR,
                        MAPI_E_NETWORK_ERROR, {"Failed to open Session"}, {}},
        // Finding "Signature" fails: the session is given back at once.
        FaultCase{
            "StoresTable", "IMAPISession::GetMsgStoresTable", 1, MAPI_E_NETWORK_ERROR, MAPI_E_NETWORK_ERROR, {}, {}},
        // The second hierarchy table and the third query are those of "Signature".
        FaultCase{"HierarchyTable", "IMAPIFolder::GetHierarchyTable", 2, MAPI_E_NO_ACCESS, MAPI_E_NO_ACCESS, {},
            heldSignature},
        FaultCase{"SubfolderQuery", "HrQueryAllRows", 3, MAPI_E_TOO_COMPLEX, MAPI_E_TOO_COMPLEX, {}, heldSignature},
        FaultCase{"SubfolderOpen", "IMsgStore::OpenEntry", 3, MAPI_E_NOT_FOUND, E_FAIL, {}, {"session", szStore}},
        FaultCase{"Count", "IMAPIFolder::GetProps", 1, MAPI_E_CORRUPT_DATA, MAPI_E_CORRUPT_DATA, {}, heldSubfolder},
        FaultCase{"ContentsTable", "IMAPIFolder::GetContentsTable", 1, MAPI_E_NO_SUPPORT, MAPI_E_NO_SUPPORT, {},
            heldSubfolder},
        FaultCase{"SetColumns", "IMAPITable::SetColumns", 1, MAPI_E_BUSY, MAPI_E_BUSY, {}, heldSubfolder},
        FaultCase{"Restrict", "IMAPITable::Restrict", 1, MAPI_E_TOO_COMPLEX, MAPI_E_TOO_COMPLEX, {}, heldSubfolder},
        FaultCase{"QueryRows", "IMAPITable::QueryRows", 1, MAPI_E_TIMEOUT, MAPI_E_TIMEOUT, {}, heldSubfolder},
        FaultCase{"QueryRowsPassedOver", "IMAPITable::QueryRows", 1, MAPI_E_TIMEOUT, MAPI_E_TIMEOUT, {}, heldSubfolder,
            150, 150},
        FaultCase{
            "QueryRowsLast", "IMAPITable::QueryRows", 2, MAPI_E_TIMEOUT, MAPI_E_TIMEOUT, {}, heldSubfolder, 150, 150},
        // The append's own failures come back as they are.
        FaultCase{"OpenSignatureMessage", "IMAPISession::OpenEntry", 1, MAPI_E_NOT_FOUND, MAPI_E_NOT_FOUND,
            {"Failed to open Prop Object 1"}, heldSubfolder},
        FaultCase{"Save", "IMessage::SaveChanges", 1, MAPI_E_DISK_ERROR, MAPI_E_DISK_ERROR,
            {"Failed to save signature "}, heldSubfolder}),
    testing::PrintToStringParamName());

// The road from the subfolder query to the hand-over and back, with the flags of each call.
TEST_F(ExecuteTest, GivesBackEachResourceAtItsStep)
{
    AddSubfolder("Funny", 1);
    EXPECT_HR(S_OK, Execute("Funny"));

    const size_t iQuery = IndexOf("HrQueryAllRows", IndexOf("HrQueryAllRows", IndexOf("HrQueryAllRows")));
    ASSERT_NE(0u, iQuery);
    std::vector<std::string> road;
    for (const standin::Call& call : standin::Calls()) {
        if (call.index < iQuery) continue;
        if (call.op == "IMAPISession::OpenEntry") break;  // the append begins
        road.push_back(call.op + " " + std::to_string(call.flags));
    }
    const std::vector<std::string> expected = {
        "HrQueryAllRows 0",
        "IMAPITable::Release 0",   // the hierarchy table, whatever the query gave
        "IMAPIFolder::Release 0",  // "Signature"
        "IMsgStore::OpenEntry 8",
        "FreeProws 0",
        "IMAPIFolder::GetProps 0",
        "MAPIFreeBuffer 0",
        "GetSystemTimeAsFileTime 0",
        "IMAPIFolder::GetContentsTable 8",
        "IMAPITable::SetColumns 0",
        "IMAPITable::Restrict 0",
        "IMAPITable::QueryRows 0",
    };
    EXPECT_EQ(Lines(expected), Lines(road));

    std::vector<std::string> tail;
    for (const standin::Call& call : standin::Calls())
        if (call.index > LastIndexOf("IMessage::SaveChanges")) tail.push_back(call.op);
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{"FreeProws", "IMAPITable::Release"}),
        std::vector<std::string>(tail.end() - 2, tail.end()))
        << "the last batch, then the contents table, once the append is done";
}

// A second firing replaces the first one's session, releasing it before asking for the new one.
TEST_F(ExecuteTest, SecondCallReleasesTheFirstSessionFirst)
{
    AddSubfolder("Funny", 1);
    EXPECT_HR(S_OK, Execute("Funny"));
    const size_t iSecond = standin::Calls().size();
    lpTarget->body = szTargetBody;
    EXPECT_HR(S_OK, Execute("Funny"));
    EXPECT_EQ(PlainSigned(SignatureText(1)), TargetBody());
    const size_t iGetSession = IndexOf("ICustomActionCallback::GetSession", iSecond);
    const size_t iRelease = IndexOf("IMAPISession::Release", iSecond);
    ASSERT_NE(0u, iRelease);
    EXPECT_LT(iRelease, iGetSession);
}

TEST_F(ExecuteTest, FailedSecondSessionLeavesNoSession)
{
    AddSubfolder("Funny", 1);
    EXPECT_HR(S_OK, Execute("Funny"));
    host.hrGetSession = MAPI_E_NETWORK_ERROR;
    EXPECT_HR(MAPI_E_NETWORK_ERROR, Execute("Funny"));
    EXPECT_EQ(std::vector<std::string>{"Failed to open Session"}, standin::ui::BoxTexts());
    EXPECT_EQ((std::vector<std::string>{"folder:Funny", szStore}), EndAction());
}

// The rule firing end to end, once for each kind of target body: the bytes stored.
struct EndToEndCase {
    const char* szName;
    bool fHtml;
    std::string stored;
};
PRINT_CASE_AS(EndToEndCase, szName)

struct ExecuteEndToEndTest : ExecuteTest, testing::WithParamInterface<EndToEndCase> {};

TEST_P(ExecuteEndToEndTest, StoresTheSignedBody)
{
    const EndToEndCase& c = GetParam();
    standin::Folder& folder = Signature().AddFolder("Work");
    folder.AddMessage("Short", "A\r\nB\n");
    if (c.fHtml) {
        lpTarget->body.reset();
        lpTarget->html = "<p>Hi</p>";
    }
    standin::ui::SetClock(1700000000);

    EXPECT_HR(S_OK, Execute("work"));
    EXPECT_EQ(c.stored, c.fHtml ? lpTarget->html.value_or("<none>") : TargetBody());
    EXPECT_EQ(1, lpTarget->saves);
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
}

INSTANTIATE_TEST_SUITE_P(Targets, ExecuteEndToEndTest,
    testing::Values(EndToEndCase{"Plain", false, "Hello" + c_plainSeparator + "A\r\nB\n"},
        EndToEndCase{"Html", true, "<p>Hi</p>" + c_htmlSeparator + "A\r" + c_lineBreak + "B" + c_lineBreak}),
    testing::PrintToStringParamName());

}  // namespace
