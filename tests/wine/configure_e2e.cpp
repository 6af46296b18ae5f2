// Configure of the real module with the system's dialog manager, list box and buttons: the user
// picks a signature set with the mouse or the keyboard, and the host gets its name.
#include <cstring>

#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"
#include "standin/audit.h"

namespace {

using namespace e2e;

// Compared byte for byte, so the two spaces after "Folder" and the one before the exclamation mark
// count.
constexpr const char* szPrompt =
    "Please select one \"Signature\" Folder  for the [random] autosignature feature of this rule !";
// Put into both name buffers before Configure, so that a call which writes nothing can be told
// from one which writes an empty name.
constexpr const char* szUntouched = "untouched";

// The sets in the order of the store's hierarchy table; the list box shows them sorted.
void AddSets(standin::World& world)
{
    // Added as Zeta, alpha, Mid and listed as alpha, Mid, Zeta, so entry 1 in a script is Mid. The
    // sorting ignores case; by byte value alpha would come last.
    standin::Folder& root = world.AddSignatureRoot();
    for (const char* szSet : {"Zeta", "alpha", "Mid"})
        root.AddFolder(szSet).AddMessage("s", std::string("-- ") + szSet);
}

// Holds what the checks need after RunConfigure has returned, when its callback and action are
// gone. hr starts as E_UNEXPECTED, so a case in which no action could be made fails its result
// check too.
struct Outcome {
    Outcome() : driver(ActionModule()) {}
    HRESULT hr = E_UNEXPECTED;
    std::string name1, name2;
    WindowDriver driver;
    int cGetSession = 0, cGetWindow = 0, cOtherCalls = 0;
    std::string audit;
};

// Configure through the real module with the user playing script; the action is released after.
void RunConfigure(standin::World& world, std::vector<Action> script, ULONG cch1, ULONG cch2, Outcome& out)
{
    TestCallback callback(world);
    ICustomAction* pAction = NewAction();
    if (!CHECK(pAction != nullptr)) return;
    // cch1 and cch2 are only the sizes Configure is told. The arrays are larger than the small
    // sizes the rows claim, so a row can say 2 and still have its buffer inspected afterwards.
    char sz1[300], sz2[300];
    std::strcpy(sz1, szUntouched);
    std::strcpy(sz2, szUntouched);
    out.driver.Script(std::move(script));
    out.hr = out.driver.Drive([&] { return pAction->Configure(&callback, sz1, cch1, sz2, cch2); });
    out.name1 = sz1;
    out.name2 = sz2;
    out.cGetSession = callback.cGetSession;
    out.cGetWindow = callback.cGetWindow;
    out.cOtherCalls = callback.cReferenceCalls;
    CHECK_EQ(pAction->Release(), 0UL);
    // Taken after the last Release, so that references the action gives up only when it ends are
    // not reported as still held.
    out.audit = AuditFindings();
}

// What every shown dialog has in common.
void CheckDialogShown(const Outcome& out, const std::vector<std::string>& entries)
{
    CHECK_EQ(out.driver.problems, std::vector<std::string>{});
    CHECK_EQ(out.driver.boxes.size(), size_t{0});
    // The checks below read dialogs[0], so they run only when there is exactly one dialog.
    if (!CHECK_EQ(out.driver.dialogs.size(), size_t{1})) return;
    const SeenDialog& seen = out.driver.dialogs[0];
    CHECK_EQ(seen.caption, std::string("Signature Folder selection"));
    CHECK_EQ(seen.prompt, std::string(szPrompt));
    CHECK_EQ(static_cast<const void*>(seen.owner), static_cast<const void*>(HostWindow()));
    CHECK_EQ(seen.entries, entries);
    CHECK_EQ(seen.okEnabledAtStart, false);
    // Holds for cancelled dialogs as well: the host is asked once for its session and once for its
    // window, whatever the user does.
    CHECK_EQ(out.cGetSession, 1);
    CHECK_EQ(out.cGetWindow, 1);
    CHECK_EQ(out.cOtherCalls, 0);
    CHECK_EQ(out.audit, std::string());
}

}  // namespace

// Script indexes refer to the sorted list: clicking entry 2 (Zeta), then 0 (alpha), then OK
// returns alpha in both buffers. The two clicks each leave OK enabled, hence {true, true}; OK
// closes the dialog and adds no third value.
E2E_CASE(ConfigureReturnsTheSetTheUserChose)
{
    struct Row {
        const char* szName;
        std::vector<Action> script;
        HRESULT hr;
        const char* szChosen;              // in both buffers afterwards
        std::vector<bool> okEnabledAfter;  // after each action that left the dialog open
        // For the last row, OK is clicked while still disabled: the dialog stays open, the state
        // after it is false and "OK" is recorded here, and Cancel then closes it.
        std::vector<std::string> refused;
    };
    const Row rows[] = {
        {"click two entries, then OK", {ClickEntry(2), ClickEntry(0), ClickOk()}, S_OK, "alpha", {true, true}, {}},
        {"double-click an entry", {DoubleClickEntry(1)}, S_OK, "Mid", {}, {}},
        {"Cancel after a click", {ClickEntry(1), ClickCancel()}, S_FALSE, szUntouched, {true}, {}},
        {"Escape after a click", {ClickEntry(1), PressEscape()}, S_FALSE, szUntouched, {true}, {}},
        {"the close box", {CloseBox()}, S_FALSE, szUntouched, {}, {}},
        {"OK before any click does nothing", {ClickOk(), ClickCancel()}, S_FALSE, szUntouched, {false}, {"OK"}},
    };
    for (const Row& row : rows) {
        SetRow(row.szName);
        // A new world and a new outcome for each row, so no selection, count or dialog carries
        // over.
        standin::World world;
        AddSets(world);
        Outcome out;
        RunConfigure(world, row.script, cchNameMax, cchNameMax, out);
        CHECK_HR(out.hr, row.hr);
        CHECK_EQ(out.name1, std::string(row.szChosen));
        CHECK_EQ(out.name2, std::string(row.szChosen));
        CheckDialogShown(out, {"alpha", "Mid", "Zeta"});
        // The missing dialog has already been reported by CheckDialogShown; going on would index
        // an empty vector.
        if (out.driver.dialogs.empty()) continue;
        CHECK_EQ(out.driver.dialogs[0].okEnabledAfter, row.okEnabledAfter);
        CHECK_EQ(out.driver.dialogs[0].refused, row.refused);
    }
}

// An empty Signature folder and an absent one must look the same to the user: the dialog still
// appears, its list is empty, OK is refused and Cancel gives S_FALSE with both buffers unchanged.
E2E_CASE(ConfigureWithNothingToChooseCanOnlyBeCancelled)
{
    struct Row {
        const char* szName;
        bool fSignatureRoot;
    };
    const Row rows[] = {{"Signature without subfolders", true}, {"no Signature folder", false}};
    for (const Row& row : rows) {
        SetRow(row.szName);
        standin::World world;
        // Without a Signature folder there is still a store to search, holding only an Inbox.
        if (row.fSignatureRoot)
            world.AddSignatureRoot();
        else
            world.AddStore("Mailbox").root.AddFolder("Inbox");
        Outcome out;
        RunConfigure(world, {ClickOk(), ClickCancel()}, cchNameMax, cchNameMax, out);
        CHECK_HR(out.hr, S_FALSE);
        CHECK_EQ(out.name1, std::string(szUntouched));
        CHECK_EQ(out.name2, std::string(szUntouched));
        CheckDialogShown(out, {});
        if (out.driver.dialogs.empty()) continue;
        CHECK_EQ(out.driver.dialogs[0].refused, std::vector<std::string>{"OK"});
    }
}

// In the third row the first buffer is large enough and must still stay untouched, so both sizes
// have to be checked before either name is written.
E2E_CASE(ConfigureWritesNeitherBufferWhenOneIsTooSmall)
{
    struct Row {
        ULONG cch1, cch2;
        HRESULT hr;
        const char* szResult;
    };
    // "Mid" has 3 characters: a size of 3 holds it with its terminating NUL.
    const Row rows[] = {
        {3, 3, S_OK, "Mid"},
        {2, cchNameMax, TYPE_E_BUFFERTOOSMALL, szUntouched},
        {cchNameMax, 2, TYPE_E_BUFFERTOOSMALL, szUntouched},
    };
    for (const Row& row : rows) {
        SetRow("sizes " + std::to_string(row.cch1) + ", " + std::to_string(row.cch2));
        standin::World world;
        AddSets(world);
        Outcome out;
        // Entry 1 is Mid, whose 3 characters fit a size of 3 and not one of 2.
        RunConfigure(world, {DoubleClickEntry(1)}, row.cch1, row.cch2, out);
        CHECK_HR(out.hr, row.hr);
        CHECK_EQ(out.name1, std::string(row.szResult));
        CHECK_EQ(out.name2, std::string(row.szResult));
        // The dialog is expected even when a size is too small, and the audit must be empty on
        // that failing path as well.
        CheckDialogShown(out, {"alpha", "Mid", "Zeta"});
    }
}
