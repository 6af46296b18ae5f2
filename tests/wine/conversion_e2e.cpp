// The real module's conversion of line feeds for an HTML target, on signatures with line feeds laid
// out in different ways (sparse, in pairs, dense, at the ends of chunks), against an independent
// reading: the 32-bit build's own code.
#include <string>
#include <vector>

#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"

namespace {

using namespace e2e;

// n bytes, with line feeds at the positions feeds of each period.
std::string Text(size_t n, size_t period, std::vector<size_t> feeds)
{
    std::string s;
    for (size_t i = 0; i < n; i++) {
        char c = static_cast<char>('a' + i % 26);
        for (size_t p : feeds)
            if (i % period == p) c = '\n';
        s += c;
    }
    return s;
}

}  // namespace

E2E_CASE(ExecuteConvertsEveryLineFeedOfALongSignature)
{
    const struct {
        const char* szName;
        std::string signature;
    } rows[] = {
        {"a line feed every 40 bytes", Text(3000, 40, {39})},
        {"every 64", Text(3000, 64, {63})},
        {"pairs every 64", Text(3000, 64, {63, 0})},
        {"every 4", Text(3000, 4, {1})},
        {"dense, then sparse", std::string(300, '\n') + Text(900, 50, {7})},
        {"at every chunk's end and start", Text(3000, cbChunk, {cbChunk - 1, 0})},
    };
    for (const auto& row : rows) {
        SetRow(row.szName);
        standin::World world;
        standin::Store& store = world.AddStore("Mailbox");
        store.root.AddFolder("Signature").AddFolder("Long").AddMessage("Lines", row.signature);
        standin::Message& target =
            store.root.AddFolder("Inbox").AddMessage("Offer", std::string("x"), std::string("<p>x</p>"));

        TestCallback callback(world);
        WindowDriver driver(ActionModule());
        CHECK_HR(FireRule(callback, driver, "Long", world, target), S_OK);
        CHECK_EQ(BodyText(target.html), "<p>x</p>" + c_htmlSeparator + WithLineBreaks(row.signature));
        CHECK_EQ(AuditFindings(), std::string());
    }
}
