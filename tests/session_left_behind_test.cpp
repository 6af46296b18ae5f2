// A host whose GetSession fails yet leaves a pointer in its out-parameter: it hands over no
// reference then, so the action must neither use, keep nor release what it finds there, on a
// fresh object or on one that holds a session of its own from an earlier call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultingCallback.h"
#include "standin/audit.h"
#include "standin/ui.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace ui = standin::ui;

namespace {

// The host's callback, except that a failed GetSession leaves lpLeftBehind in *lppSession.
class LeavesSessionBehind : public support::FaultingCallback {
public:
    using support::FaultingCallback::FaultingCallback;
    LPMAPISESSION lpLeftBehind = nullptr;

    STDMETHODIMP GetSession(LPMAPISESSION* lppSession) override
    {
        const HRESULT hr = support::FaultingCallback::GetSession(lppSession);
        if (FAILED(hr) && lppSession) *lppSession = lpLeftBehind;
        return hr;
    }
};

enum class Operation { Configure, Execute };

struct LeftBehindCase {
    const char* szName;
    Operation operation;
    bool fCalledBefore;  // a call of the same operation succeeded first, so the object holds a session
    std::vector<std::string> boxes;
    std::vector<std::string> released;  // by the object's last Release
};
PRINT_CASE_AS(LeftBehindCase, szName)

const char szTargetBody[] = "Hello";

struct SessionLeftBehindTest : testing::TestWithParam<LeftBehindCase> {
    void SetUp() override
    {
        standin::Reset();
        DllMain(ui::ModuleInstance(), DLL_PROCESS_ATTACH, nullptr);
        world.AddSignatureRoot().AddFolder("Work").AddMessage("Regards", std::string("-- me"));
        lpTarget = &world.stores[0]->root.AddFolder("Inbox").AddMessage("Target", std::string(szTargetBody));
        lpAction = ExchEntryPoint();
        ASSERT_NE(nullptr, lpAction);
    }
    void TearDown() override
    {
        if (lpAction) lpAction->Release();
        std::string why;
        EXPECT_TRUE(standin::AuditClean(&why)) << why;
        EXPECT_EQ(0, host.cReferenceCalls) << "the callback is borrowed, never added to or released";
    }

    HRESULT Call(Operation operation)
    {
        if (operation == Operation::Configure) {
            ui::Script({ui::Select(0), ui::Ok()});
            return lpAction->Configure(&host, szName1, sizeof szName1 - 1, szName2, sizeof szName2 - 1);
        }
        std::vector<BYTE> eid = world.EntryIdOf(*lpTarget);
        CHAR szFolderName[] = "Work";
        return lpAction->Execute(
            &host, szFolderName, static_cast<ULONG>(eid.size()), reinterpret_cast<LPENTRYID>(eid.data()));
    }

    // The references an object holds, read by adding one and giving it back.
    static ULONG References(IUnknown* lpUnknown)
    {
        lpUnknown->AddRef();
        return lpUnknown->Release();
    }

    // The calls made on any session from log position iFrom on.
    static std::vector<std::string> SessionCallsSince(size_t iFrom)
    {
        std::vector<std::string> ops;
        for (const standin::Call& call : standin::Calls())
            if (call.index > iFrom && call.op.rfind("IMAPISession::", 0) == 0) ops.push_back(call.op);
        return ops;
    }

    // Ends the object; what its last Release gave back.
    std::vector<std::string> ReleaseLast()
    {
        const size_t iFrom = standin::Calls().size();
        EXPECT_EQ(0u, lpAction->Release());
        lpAction = nullptr;
        std::vector<std::string> released;
        for (const standin::Call& call : standin::Calls())
            if (call.index > iFrom && call.op.size() > 9 && call.op.compare(call.op.size() - 9, 9, "::Release") == 0)
                released.push_back(call.object);
        return released;
    }

    standin::World world;
    LeavesSessionBehind host{&world};
    standin::Message* lpTarget = nullptr;
    ICustomAction* lpAction = nullptr;
    CHAR szName1[300] = {}, szName2[300] = {};
};

TEST_P(SessionLeftBehindTest, IsNeitherUsedNorKeptNorReleased)
{
    const LeftBehindCase& c = GetParam();
    if (c.fCalledBefore) {
        ASSERT_HR(S_OK, Call(c.operation));
        lpTarget->body = szTargetBody;
    }
    const size_t cDialogsBefore = ui::Dialogs().size();
    LPMAPISESSION lpLeftBehind = world.OpenSession();  // the test's, with its one reference
    host.lpLeftBehind = lpLeftBehind;
    host.hrGetSession = MAPI_E_NETWORK_ERROR;
    const size_t iFrom = standin::Calls().size();

    EXPECT_HR(MAPI_E_NETWORK_ERROR, Call(c.operation));

    EXPECT_EQ(c.boxes, ui::BoxTexts());
    EXPECT_EQ(cDialogsBefore, ui::Dialogs().size()) << "no dialog is shown";
    EXPECT_EQ(szTargetBody, lpTarget->body.value_or("(none)"));
    // No session is called once GetSession has failed: the object gives back one of its own before
    // it asks, and leaves the one left behind alone.
    EXPECT_EQ(std::vector<std::string>(c.fCalledBefore ? 1 : 0, "IMAPISession::Release"), SessionCallsSince(iFrom));
    EXPECT_EQ(1u, References(lpLeftBehind)) << "the test's reference alone";

    EXPECT_EQ(c.released, ReleaseLast());
    EXPECT_EQ(1u, References(lpLeftBehind)) << "the object's end leaves it alone too";
    EXPECT_EQ(std::vector<std::string>{"session"}, standin::LiveObjectNames()) << "the one left behind alone";
    EXPECT_EQ(std::vector<std::string>{}, standin::Problems());
    EXPECT_EQ(0u, lpLeftBehind->Release());  // and the audit is clean once the test gives it back
}

INSTANTIATE_TEST_SUITE_P(Operations, SessionLeftBehindTest,
    testing::Values(LeftBehindCase{"ConfigureFresh", Operation::Configure, false, {}, {}},
        LeftBehindCase{"ConfigureAgain", Operation::Configure, true, {}, {"folder:Signature", "store:Default"}},
        LeftBehindCase{"ExecuteFresh", Operation::Execute, false, {"Failed to open Session"}, {}},
        LeftBehindCase{
            "ExecuteAgain", Operation::Execute, true, {"Failed to open Session"}, {"folder:Work", "store:Default"}}),
    testing::PrintToStringParamName());

}  // namespace
