// Execute of the real module on a provider that pages: its contents table delivers fewer rows a
// call than asked for while rows remain. The rule still reaches the message that the clock
// picks, however small the pages.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"
#include "standin/audit.h"
#include "standin/tables.h"

namespace {

using namespace e2e;

constexpr uint32_t cMessages = 150;

// The seconds since 1970 that seed the draw, read from the same clock the module reads.
uint32_t ClockSeconds()
{
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<uint32_t>(ticks / 10000000 - 11644473600ULL);
}

}  // namespace

E2E_CASE(ExecuteReachesTheChosenMessageOnAPagingProvider)
{
    for (ULONG page : {1UL, 7UL}) {
        SetRow("pages of " + std::to_string(page));
        standin::World world;
        standin::Store& store = world.AddStore("Mailbox");
        standin::Folder& work = store.root.AddFolder("Signature").AddFolder("Work");
        for (uint32_t i = 1; i <= cMessages; ++i)
            work.AddMessage("sig " + std::to_string(i), "sig " + std::to_string(i));
        standin::Message& target = store.root.AddFolder("Inbox").AddMessage("Offer", std::string("Hello"));
        standin::PageRows("table:contents(Work)", page);

        TestCallback callback(world);
        WindowDriver driver(ActionModule());
        const uint32_t before = ClockSeconds();
        const HRESULT hr = FireRule(callback, driver, "Work", world, target);
        const uint32_t after = ClockSeconds();
        CHECK_HR(hr, S_OK);

        // The draw saw one of the two seconds: that one's message, and no other.
        auto Signed = [](uint32_t n) { return "Hello" + c_plainSeparator + "sig " + std::to_string(n); };
        const uint32_t atAfter = ExpectedPosition(after, cMessages);
        const uint32_t position =
            BodyText(target.body) == Signed(atAfter) ? atAfter : ExpectedPosition(before, cMessages);
        CHECK_EQ(BodyText(target.body), Signed(position));
        CHECK_EQ(target.saves, 1);
        // Each call asks for the rows still needed, at most 100, and gets at most a page.
        std::vector<LONG> expected;
        for (uint32_t needed = position; needed > 0;) {
            const uint32_t ask = std::min<uint32_t>(needed, 100);
            expected.push_back(static_cast<LONG>(ask));
            needed -= std::min<uint32_t>(ask, page);
        }
        const std::vector<LONG> asked = standin::RowsAsked("IMAPITable::QueryRows");
        CHECK_EQ(asked.size(), expected.size());
        CHECK_EQ(asked, expected);
        CHECK_EQ(driver.boxes.size(), size_t{0});
        CHECK_EQ(AuditFindings(), std::string());
    }
}
