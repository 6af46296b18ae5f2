// Names outside ASCII with the real module, in code page 1252 (which the Wine runs pin): the
// system folds letters as the stand-in does (FoldCases.h), its list box shows a set named
// "Grüße & Co", and a rule whose parameter is "GRÜßE & CO" appends from it.
#include <string>

#include "../FoldCases.h"
#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"

namespace {

using namespace e2e;

constexpr const char* szGruesse = "Gr\xFC\xDF"
                                  "e & Co";  // in code page 1252
constexpr const char* szGruesseCapitals = "GR\xDC\xDF"
                                          "E & CO";

std::string Folded(DWORD(WINAPI* fold)(LPSTR, DWORD), unsigned char c)
{
    char sz[2] = {static_cast<char>(c), '\0'};
    fold(sz, 1);
    return Hex(static_cast<unsigned char>(sz[0]));
}

}  // namespace

E2E_CASE(SystemFoldsAsCodePage1252)
{
    CHECK_EQ(GetACP(), 1252u);
    for (const FoldCase& c : kFoldCases) {
        SetRow(c.szWhat);
        for (const unsigned char byte : {c.upper, c.lower}) {
            CHECK_EQ(Folded(CharUpperBuffA, byte), Hex(c.upper));
            CHECK_EQ(Folded(CharLowerBuffA, byte), Hex(c.lower));
        }
    }
}

E2E_CASE(NamesOutsideAsciiAreListedAndFound)
{
    standin::World world;
    standin::Folder& root = world.AddSignatureRoot();
    root.AddFolder("Zed").AddMessage("z", std::string("Zed"));
    root.AddFolder(szGruesse).AddMessage("Gru\xDF",
        std::string("Mit freundlichen Gr\xFC\xDF"
                    "en"));
    root.AddFolder("Business").AddMessage("b", std::string("Business"));
    standin::Message& target =
        world.AddStore("Mailbox").root.AddFolder("Inbox").AddMessage("Offer", std::string("Hello"));

    TestCallback callback(world);
    ICustomAction* pAction = NewAction();
    if (!CHECK(pAction != nullptr)) return;
    char sz1[cchNameMax + 1] = "", sz2[cchNameMax + 1] = "";
    WindowDriver chooser(ActionModule());
    chooser.Script({ClickEntry(1), ClickOk()});
    CHECK_HR(chooser.Drive([&] { return pAction->Configure(&callback, sz1, cchNameMax, sz2, cchNameMax); }), S_OK);
    pAction->Release();
    if (CHECK_EQ(chooser.dialogs.size(), size_t{1}))
        CHECK_EQ(chooser.dialogs[0].entries, (std::vector<std::string>{"Business", szGruesse, "Zed"}));
    CHECK_EQ(std::string(sz1), std::string(szGruesse));

    WindowDriver driver(ActionModule());
    CHECK_HR(FireRule(callback, driver, szGruesseCapitals, world, target), S_OK);
    CHECK_EQ(BodyText(target.body),
        "Hello" + c_plainSeparator +
            "Mit freundlichen Gr\xFC\xDF"
            "en");
    CHECK_EQ(driver.boxes.size(), size_t{0});
    CHECK_EQ(AuditFindings(), std::string());
}
