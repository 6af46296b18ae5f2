// The action object as the host meets it through the export: reference counts, interface
// queries, the two operations that do nothing, allocation failure, and the module entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "entry/SignatureAction.h"
#include "mapi/ModuleInstance.h"
#include "standin/audit.h"
#include "standin/ui.h"
#include "TestSupport.h"

namespace {

// The Release calls the stand-in's objects received, one per line; a never-configured action
// owns nothing, so it releases nothing.
std::string ReleaseCalls()
{
    const std::string suffix = "::Release";
    std::string releases;
    for (const standin::Call& call : standin::Calls()) {
        const std::string& op = call.op;
        if (op.size() >= suffix.size() && op.compare(op.size() - suffix.size(), suffix.size(), suffix) == 0)
            releases += op + " " + call.object + "\n";
    }
    return releases;
}

struct ActionObjectTest : testing::Test {
    void SetUp() override { standin::Reset(); }
    void TearDown() override
    {
        std::string why;
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
    }
};

TEST_F(ActionObjectTest, CountsReferencesAndEndsAtZero)
{
    ICustomAction* lpAction = ExchEntryPoint();
    ASSERT_NE(nullptr, lpAction);
    EXPECT_EQ(2u, lpAction->AddRef());
    EXPECT_EQ(1u, lpAction->Release());
    EXPECT_EQ(1u, standin::LiveHeapBlocks()) << "a release above zero must not end the object";
    EXPECT_EQ(0u, lpAction->Release());
    EXPECT_EQ(0u, standin::LiveHeapBlocks()) << "the last release frees the object";
    EXPECT_EQ("", ReleaseCalls());
}

TEST_F(ActionObjectTest, ReservedOperationsSucceedAndChangeNothing)
{
    ICustomAction* lpAction = ExchEntryPoint();
    ASSERT_NE(nullptr, lpAction);
    const size_t cCallsBefore = standin::Calls().size();
    EXPECT_HR(S_OK, lpAction->Reserved1(0, 0));
    EXPECT_HR(S_OK, lpAction->Reserved1(0xFFFFFFFF, 0x80000000));
    EXPECT_HR(S_OK, lpAction->Reserved2());
    EXPECT_EQ(cCallsBefore, standin::Calls().size()) << "nothing of the platform is called";
    EXPECT_EQ(0u, lpAction->Release()) << "the count is untouched";
}

TEST_F(ActionObjectTest, TwoObjectsAreIndependent)
{
    ICustomAction* lpFirst = ExchEntryPoint();
    ICustomAction* lpSecond = ExchEntryPoint();
    ASSERT_NE(nullptr, lpFirst);
    ASSERT_NE(nullptr, lpSecond);
    EXPECT_NE(lpFirst, lpSecond);
    EXPECT_EQ(2u, lpFirst->AddRef());
    EXPECT_EQ(3u, lpFirst->AddRef());
    EXPECT_EQ(2u, lpSecond->AddRef()) << "the second object's count is its own";
    EXPECT_EQ(2u, lpFirst->Release());
    EXPECT_EQ(1u, lpFirst->Release());
    EXPECT_EQ(0u, lpFirst->Release());
    // The survivor still answers, with its own count.
    EXPECT_HR(S_OK, lpSecond->Reserved2());
    EXPECT_EQ(1u, lpSecond->Release());
    EXPECT_EQ(0u, lpSecond->Release());
}

TEST_F(ActionObjectTest, FailedAllocationGivesNullAndNoMessage)
{
    standin::FailOn("HeapAlloc", 1, E_OUTOFMEMORY);
    EXPECT_EQ(nullptr, ExchEntryPoint());
    EXPECT_EQ(std::vector<std::string>{}, standin::ui::BoxTexts());
    EXPECT_EQ(0u, standin::LiveHeapBlocks());
}

// QueryInterface over the two identifiers it knows, others, and near misses of IID_ICustomAction
// that differ in one byte (in Data1, Data2, Data3 and Data4), so that a comparison over fewer
// than all 16 bytes fails.
struct QueryCase {
    const char* szName;
    const IID* piid;
    int iFlippedByte;  // -1: the identifier as it is
    bool fKnown;
};
PRINT_CASE_AS(QueryCase, szName)

struct QueryInterfaceTest : ActionObjectTest, testing::WithParamInterface<QueryCase> {};

TEST_P(QueryInterfaceTest, AnswersOnlyItsOwnInterfaces)
{
    const QueryCase& c = GetParam();
    IID iid = *c.piid;
    if (c.iFlippedByte >= 0) reinterpret_cast<unsigned char*>(&iid)[c.iFlippedByte] ^= 0x01;

    ICustomAction* lpAction = ExchEntryPoint();
    ASSERT_NE(nullptr, lpAction);
    void* pv = &iid;  // anything but null, to see it cleared
    const HRESULT hr = lpAction->QueryInterface(iid, &pv);
    if (c.fKnown) {
        EXPECT_HR(S_OK, hr);
        EXPECT_EQ(static_cast<void*>(lpAction), pv) << "both identifiers yield the object's own address";
        EXPECT_EQ(1u, lpAction->Release()) << "the query added one reference";
    } else {
        EXPECT_HR(E_NOINTERFACE, hr);
        EXPECT_EQ(nullptr, pv);
    }
    EXPECT_EQ(0u, lpAction->Release());
}

INSTANTIATE_TEST_SUITE_P(Identifiers, QueryInterfaceTest,
    testing::Values(QueryCase{"IUnknown", &IID_IUnknown, -1, true},
        QueryCase{"ICustomAction", &IID_ICustomAction, -1, true}, QueryCase{"IStream", &IID_IStream, -1, false},
        QueryCase{"IMessage", &IID_IMessage, -1, false}, QueryCase{"ICustomActionByte0", &IID_ICustomAction, 0, false},
        QueryCase{"ICustomActionByte3", &IID_ICustomAction, 3, false},
        QueryCase{"ICustomActionByte4", &IID_ICustomAction, 4, false},
        QueryCase{"ICustomActionByte7", &IID_ICustomAction, 7, false},
        QueryCase{"ICustomActionByte8", &IID_ICustomAction, 8, false},
        QueryCase{"ICustomActionByte15", &IID_ICustomAction, 15, false}),
    testing::PrintToStringParamName());

// DllMain keeps the module handle at process attach and nothing else, and never fails.
struct EntryCase {
    const char* szName;
    DWORD fdwReason;
    bool fKeepsHandle;
};
PRINT_CASE_AS(EntryCase, szName)

struct DllMainTest : testing::TestWithParam<EntryCase> {
    void SetUp() override { hinstSaved = g_hInstance; }
    void TearDown() override { g_hInstance = hinstSaved; }
    HINSTANCE hinstSaved = nullptr;
};

TEST_P(DllMainTest, ReturnsTrueAndKeepsHandleOnlyAtProcessAttach)
{
    const EntryCase& c = GetParam();
    const HINSTANCE hinstBefore = reinterpret_cast<HINSTANCE>(0x10000000);
    const HINSTANCE hinstModule = reinterpret_cast<HINSTANCE>(0x6E200000);
    g_hInstance = hinstBefore;
    EXPECT_EQ(TRUE, DllMain(hinstModule, c.fdwReason, nullptr));
    EXPECT_EQ(c.fKeepsHandle ? hinstModule : hinstBefore, g_hInstance);
}

INSTANTIATE_TEST_SUITE_P(Reasons, DllMainTest,
    testing::Values(EntryCase{"ProcessAttach", DLL_PROCESS_ATTACH, true},
        EntryCase{"ProcessDetach", DLL_PROCESS_DETACH, false}, EntryCase{"ThreadAttach", DLL_THREAD_ATTACH, false},
        EntryCase{"ThreadDetach", DLL_THREAD_DETACH, false}),
    testing::PrintToStringParamName());

}  // namespace
