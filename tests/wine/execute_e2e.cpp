// Execute of the real module: a rule fires on a message, the stored bytes change as the user
// will find them, and failures show the system's own message boxes.
#include <cstring>
#include <optional>

#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"

namespace {

using namespace e2e;

// The one signature of the set "Work", so the draw has one outcome.
constexpr const char* szSignature = "Ann\r\nSales\n";

// The set "Work" under "Signature", its signature as the user may change it or not; or no
// "Signature" folder at all.
enum class Signatures { Modifiable, ReadOnly, NoFolder };

struct Row {
    const char* szName;
    Signatures signatures;
    std::optional<std::string> body, html;  // the target's bodies before
    HRESULT hr;
    std::optional<std::string> bodyAfter, htmlAfter;
    int cSaves;
    std::optional<bool> rtfInSyncAfter;
    std::vector<std::string> boxes;
};

}  // namespace

E2E_CASE(ExecuteAppendsTheSignatureOrSaysWhyNot)
{
    const std::string plain = "Hello";
    const std::string html = "<p>Hello</p>";
    const Row rows[] = {
        {"plain target", Signatures::Modifiable, plain, std::nullopt, S_OK, plain + c_plainSeparator + szSignature,
            std::nullopt, 1, false, {}},
        {"HTML target", Signatures::Modifiable, plain, html, S_OK, plain,
            html + c_htmlSeparator + "Ann\r" + c_lineBreak + "Sales" + c_lineBreak, 1, false, {}},
        {"target without a body", Signatures::Modifiable, std::nullopt, std::nullopt, MAPI_E_NOT_FOUND, std::nullopt,
            std::nullopt, 0, std::nullopt, {}},
        {"no Signature folder", Signatures::NoFolder, plain, std::nullopt, S_FALSE, plain, std::nullopt, 0,
            std::nullopt, {}},
        {"signature the user may not modify", Signatures::ReadOnly, plain, std::nullopt, E_ACCESSDENIED, plain,
            std::nullopt, 0, std::nullopt, {"Failed to open write Object 1", "Failed to open Prop Object 1"}},
    };
    for (const Row& row : rows) {
        SetRow(row.szName);
        standin::World world;
        standin::Store& store = world.AddStore("Mailbox");
        if (row.signatures != Signatures::NoFolder) {
            standin::Folder& root = store.root.AddFolder("Signature");
            root.AddFolder("Work").AddMessage("Ann", std::string(szSignature)).readOnly =
                row.signatures == Signatures::ReadOnly;
        }
        standin::Message& target = store.root.AddFolder("Inbox").AddMessage("Offer", row.body, row.html);

        TestCallback callback(world);
        WindowDriver driver(ActionModule());
        const HRESULT hr = FireRule(callback, driver, "Work", world, target);

        CHECK_HR(hr, row.hr);
        CHECK_EQ(BodyText(target.body), BodyText(row.bodyAfter));
        CHECK_EQ(BodyText(target.html), BodyText(row.htmlAfter));
        CHECK_EQ(target.saves, row.cSaves);
        CHECK_EQ(FlagText(target.rtfInSync), FlagText(row.rtfInSyncAfter));
        CHECK_EQ(driver.problems, std::vector<std::string>{});
        CHECK_EQ(driver.dialogs.size(), size_t{0});
        std::vector<std::string> texts;
        for (const SeenBox& box : driver.boxes) {
            texts.push_back(box.text);
            CHECK_EQ(box.caption, std::string("Error"));
            CHECK_EQ(box.errorIcon, true);
            CHECK_EQ(box.buttons, std::vector<int>{IDOK});
            CHECK_EQ(static_cast<const void*>(box.owner), static_cast<const void*>(nullptr));
        }
        CHECK_EQ(texts, row.boxes);
        CHECK_EQ(callback.cGetSession, 1);
        CHECK_EQ(callback.cGetWindow, 0);
        CHECK_EQ(callback.cReferenceCalls, 0);
        CHECK_EQ(AuditFindings(), std::string());
    }
}
