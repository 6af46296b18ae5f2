// Configure of the real module when the window the host lends is gone: the system creates no
// dialog and DialogBoxParamA answers 0. The action must not take that for OK; a later Configure
// over a live window shows its dialog as usual.
#include <cstring>

#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"
#include "HeldBetweenCalls.h"
#include "standin/audit.h"

namespace {

using namespace e2e;

constexpr const char* szUntouched = "untouched";

// A real window of the thread, destroyed again: its handle names no window any more.
HWND DestroyedWindow()
{
    const HWND hwnd = CreateWindowExA(
        0, "STATIC", "gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    CHECK(hwnd != nullptr);
    CHECK(DestroyWindow(hwnd) != FALSE);
    CHECK(IsWindow(hwnd) == FALSE);
    return hwnd;
}

}  // namespace

E2E_CASE(ConfigureRefusesAnOwnerWindowThatIsGone)
{
    standin::World world;
    standin::Folder& root = world.AddSignatureRoot();
    for (const char* szSet : {"Work", "Home"}) root.AddFolder(szSet).AddMessage("s", std::string("-- ") + szSet);
    TestCallback callback(world);
    ICustomAction* pAction = NewAction();
    if (!CHECK(pAction != nullptr)) return;

    for (bool fLive : {false, true}) {
        SetRow(fLive ? "then a live owner" : "an owner that is gone");
        callback.hwnd = fLive ? HostWindow() : DestroyedWindow();
        char sz1[300], sz2[300];
        std::strcpy(sz1, szUntouched);
        std::strcpy(sz2, szUntouched);
        WindowDriver driver(ActionModule());
        driver.Script({DoubleClickEntry(0)});
        const HRESULT hr =
            driver.Drive([&] { return pAction->Configure(&callback, sz1, cchNameMax, sz2, cchNameMax); });
        CHECK_EQ(standin::HeldBetweenCalls(), std::string());
        if (fLive) {
            CHECK_HR(hr, S_OK);
            CHECK_EQ(std::string(sz1), std::string("Home"));
            CHECK_EQ(std::string(sz2), std::string("Home"));
            CHECK_EQ(driver.dialogs.size(), size_t{1});
            CHECK_EQ(driver.problems, std::vector<std::string>{});
        } else {
            CHECK_HR(hr, static_cast<HRESULT>(0xFFFFFFFF));
            CHECK_EQ(std::string(sz1), std::string(szUntouched));
            CHECK_EQ(std::string(sz2), std::string(szUntouched));
            CHECK_EQ(driver.dialogs.size(), size_t{0});
        }
        CHECK_EQ(driver.boxes.size(), size_t{0});
    }
    CHECK_EQ(callback.cReferenceCalls, 0);
    CHECK_EQ(pAction->Release(), 0UL);
    CHECK_EQ(AuditFindings(), std::string());
}
