// The host's callback as the stand-in plays it: each test chooses what GetSession and GetWindow
// answer, and a failure leaves the out-parameter null.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "standin/audit.h"
#include "FaultingCallback.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace {

struct CallbackCase {
    const char* szName;
    HRESULT hrChosen;  // what the test sets in the callback
    bool fFault;       // the call is failed through the log instead
    HRESULT hr;        // what the action sees
};
PRINT_CASE_AS(CallbackCase, szName)

class HostCallbackTest : public testing::TestWithParam<CallbackCase> {
protected:
    void SetUp() override
    {
        standin::Reset();
        world.AddSignatureRoot();
    }
    void TearDown() override { standin::Reset(); }

    standin::World world;
    support::FaultingCallback callback{&world};
};

TEST_P(HostCallbackTest, GetSession)
{
    const CallbackCase& c = GetParam();
    callback.hrGetSession = c.hrChosen;
    if (c.fFault) standin::FailOn("ICustomActionCallback::GetSession", 1, c.hr);
    LPMAPISESSION lpSession = reinterpret_cast<LPMAPISESSION>(0x1);  // must be overwritten
    EXPECT_HR(c.hr, callback.GetSession(&lpSession));
    EXPECT_EQ(SUCCEEDED(c.hr), lpSession != nullptr);
    if (SUCCEEDED(c.hr) && lpSession) lpSession->Release();
    EXPECT_EQ(0, callback.cReferenceCalls);
    std::string why;
    EXPECT_TRUE(standin::AuditClean(&why)) << why;
}

TEST_P(HostCallbackTest, GetWindow)
{
    const CallbackCase& c = GetParam();
    callback.hrGetWindow = c.hrChosen;
    callback.hwnd = reinterpret_cast<HWND>(0x2002);
    if (c.fFault) standin::FailOn("ICustomActionCallback::GetWindow", 1, c.hr);
    HWND hwnd = reinterpret_cast<HWND>(0x1);
    EXPECT_HR(c.hr, callback.GetWindow(&hwnd));
    EXPECT_EQ(SUCCEEDED(c.hr) ? reinterpret_cast<HWND>(0x2002) : nullptr, hwnd);
}

INSTANTIATE_TEST_SUITE_P(Answers, HostCallbackTest,
    testing::Values(CallbackCase{"Success", S_OK, false, S_OK},
        CallbackCase{"ChosenFailure", E_ACCESSDENIED, false, E_ACCESSDENIED},
        CallbackCase{"Fault", S_OK, true, E_FAIL}),
    testing::PrintToStringParamName());

// The action borrows the callback; any reference call it makes shows in the count and the log.
TEST(HostCallbackReferences, AreCountedAndLogged)
{
    standin::Reset();
    support::FaultingCallback callback(nullptr);
    callback.AddRef();
    callback.Release();
    EXPECT_EQ(2, callback.cReferenceCalls);
    EXPECT_EQ(
        std::vector<std::string>({"ICustomActionCallback::AddRef", "ICustomActionCallback::Release"}), standin::Ops());
    standin::Reset();
}

}  // namespace
