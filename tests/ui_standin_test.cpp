// The stand-in's scripted user, which every dialog test stands on: the list sorts as LBS_SORT
// does, a disabled OK cannot be pressed, notifications arrive in the platform's order, Escape and
// the close box cancel, dialogs nest, a dialog that cannot be loaded fails with -1, one over an
// owner that is no window with 0, and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mapi/MapiPlatform.h"
#include "standin/audit.h"
#include "standin/ui.h"
#include "TestSupport.h"

namespace ui = standin::ui;

namespace {

// What one dialog's procedure saw: it fills the list at WM_INITDIALOG, enables OK on a selection
// change, ends with 0 on OK or a double-click and with 1 on Cancel, as a selection dialog does.
struct Probe {
    explicit Probe(std::vector<std::string> toAdd = {}) : entries(std::move(toAdd)) {}

    std::vector<std::string> entries;  // added at WM_INITDIALOG, in this order
    // LB_ADDSTRING's answers, parallel to entries: the index each string got when it was added,
    // which a later insertion in front of it can shift.
    std::vector<LRESULT> addResults;
    bool fInit = false;
    WPARAM focus = 0;
    LPARAM initParam = 0;
    std::vector<std::string> seen;  // what reached the procedure after WM_INITDIALOG
};

// Leads from a dialog's window to its probe, because only WM_INITDIALOG carries the pointer and
// nested dialogs are open at the same time. The probes are borrowed from the tests' stacks, so
// SetUp drops the entries of earlier tests.
std::map<HWND, Probe*> g_probes;

// "id/code", the sender when it is not the control named by id, and the selection for a list.
std::string Describe(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    std::string text = std::to_string(id) + "/" + std::to_string(HIWORD(wParam));
    // A pressed button passes its own window, so Cancel reads "2/0". Escape and the close box send
    // the same command without a sender, which reads "2/0 lParam 0".
    if (lParam == 0)
        text += " lParam 0";
    else if (reinterpret_cast<HWND>(lParam) != GetDlgItem(hDlg, id))
        text += " from another window";
    // The selection is read while the notification is still being handled, so the text also shows
    // that the list had already moved its selection when it notified.
    if (id == 1000) text += " sel " + std::to_string(SendDlgItemMessageA(hDlg, 1000, LB_GETCURSEL, 0, 0));
    return text;
}

// Steps played on a dialog come back here as messages and are noted in that dialog's probe before
// they are acted on, so even the command that ends the dialog is in seen.
INT_PTR CALLBACK ProbeProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        Probe& probe = *reinterpret_cast<Probe*>(lParam);
        g_probes[hDlg] = &probe;
        probe.fInit = true;
        probe.focus = wParam;
        probe.initParam = lParam;
        for (const std::string& entry : probe.entries)
            probe.addResults.push_back(
                SendDlgItemMessageA(hDlg, 1000, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str())));
        // TRUE leaves the focus to the dialog manager, which gives it to the control named in
        // wParam.
        return TRUE;
    }
    // This relies on WM_INITDIALOG being the first message of a dialog: at() throws for a window
    // that has no entry yet, where operator[] would insert a null probe.
    Probe& probe = *g_probes.at(hDlg);
    if (msg == WM_CLOSE) {
        probe.seen.push_back("WM_CLOSE");
        // FALSE leaves the message to the default handling, which turns it into a Cancel command.
        // That is why the CloseBox case sees "WM_CLOSE" first and "2/0 lParam 0" after it.
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    probe.seen.push_back(Describe(hDlg, wParam, lParam));
    if (LOWORD(wParam) == IDOK) EndDialog(hDlg, 0);
    if (LOWORD(wParam) == IDCANCEL) EndDialog(hDlg, 1);
    // Nothing here disables OK again, so once a selection has been reported it stays enabled for
    // the rest of the dialog.
    if (LOWORD(wParam) == 1000 && HIWORD(wParam) == LBN_SELCHANGE) EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
    if (LOWORD(wParam) == 1000 && HIWORD(wParam) == LBN_DBLCLK) EndDialog(hDlg, 0);
    return TRUE;
}

// Runs the dialog to its end before returning, so a probe on the caller's stack lives long enough.
// The answer is the value given to EndDialog, or the failure value when no dialog was created.
INT_PTR Show(Probe& probe, HWND hwndParent = nullptr)
{
    return DialogBoxParamA(
        ui::ModuleInstance(), MAKEINTRESOURCEA(101), hwndParent, ProbeProc, reinterpret_cast<LPARAM>(&probe));
}

// Looks for a part of the text, so a caller need not know what else a problem's message contains.
bool HasProblem(const std::string& what)
{
    const std::vector<std::string> problems = standin::Problems();
    return std::any_of(
        problems.begin(), problems.end(), [&](const std::string& p) { return p.find(what) != std::string::npos; });
}

class UiStandInTest : public testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        g_probes.clear();
    }
    void TearDown() override { standin::Reset(); }
};

struct SortCase {
    const char* szName;
    std::vector<std::string> added;
    std::vector<std::string> listed;
    std::vector<LRESULT> positions;  // what LB_ADDSTRING answered
};
PRINT_CASE_AS(SortCase, szName)

class ListSortTest : public UiStandInTest, public testing::WithParamInterface<SortCase> {};

TEST_P(ListSortTest, SortsAsLbsSort)
{
    const SortCase& c = GetParam();
    Probe probe{c.added};
    // The script has to be in place before the dialog opens, since Show returns only after the
    // dialog has ended.
    ui::Script({ui::Cancel()});
    Show(probe);
    // An ASSERT, because the lines below index the first recorded dialog and must not run when
    // there is none.
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ(c.listed, ui::Dialogs()[0].entries);
    EXPECT_EQ(c.positions, probe.addResults);
}

// The positions are those at the time of each call. In MixedCase, beta lands at 0, Alpha goes in
// front of it at 0 as well, and gamma follows both at 2. In CodePage1252 the accented entries
// follow their lower-case codes, é 0xE9, ü 0xFC, ÿ 0xFF, so the late Über slips in at 3, ahead of
// both forms of ÿ. The literals are split after an escape because a following letter such as c or
// b would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Orders, ListSortTest,
    testing::Values(SortCase{"MixedCase", {"beta", "Alpha", "gamma"}, {"Alpha", "beta", "gamma"}, {0, 0, 2}},
        // an entry equal to others, but for letter case, goes after them
        SortCase{"EqualsKeepArrivalOrder", {"b", "B", "a", "b"}, {"a", "b", "B", "b"}, {0, 1, 0, 3}},
        SortCase{"PrefixFirst", {"Work2", "work", "Work10"}, {"work", "Work10", "Work2"}, {0, 0, 1}},
        // letters of code page 1252 fold too: É with é, Ÿ (0x9F) with ÿ (0xFF), after ASCII letters
        SortCase{"CodePage1252",
            {"\xE9"
             "clair",
                "Zed",
                "\xC9"
                "clair",
                "\x9F"
                "ves",
                "\xFF"
                "ves",
                "\xDC"
                "ber"},
            {"Zed",
                "\xE9"
                "clair",
                "\xC9"
                "clair",
                "\xDC"
                "ber",
                "\x9F"
                "ves",
                "\xFF"
                "ves"},
            {0, 0, 2, 3, 4, 3}}),
    testing::PrintToStringParamName());

struct ScriptCase {
    const char* szName;
    std::vector<ui::Step> steps;
    INT_PTR result;
    std::vector<std::string> seen;
    int refusedPresses;
    // One value for each step of the script, including the step that ends the dialog.
    std::vector<bool> okAfterStep;
    // True when the steps ran out while the dialog was still open.
    bool fLeftOpen;
};
PRINT_CASE_AS(ScriptCase, szName)

class ScriptTest : public UiStandInTest, public testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptTest, PlaysTheUser)
{
    const ScriptCase& c = GetParam();
    // The list sorts these, so the indexes in the scripts mean 0 Alpha, 1 beta and 2 gamma.
    Probe probe({"beta", "Alpha", "gamma"});
    ui::Script(c.steps);
    EXPECT_EQ(c.result, Show(probe));
    EXPECT_EQ(c.seen, probe.seen);
    ASSERT_EQ(1u, ui::Dialogs().size());
    const ui::Dialog& dialog = ui::Dialogs()[0];
    // The value the caller received and the one in the record are checked separately, since later
    // tests rely on the record.
    EXPECT_EQ(c.result, dialog.result);
    // The probe never disables OK itself, so the button has to start out disabled.
    EXPECT_FALSE(dialog.okEnabledAtStart);
    EXPECT_EQ(c.refusedPresses, dialog.refusedPresses);
    EXPECT_EQ(c.okAfterStep, dialog.okEnabledAfterStep);
    EXPECT_EQ(c.fLeftOpen, HasProblem("dialog left open by the script")) << testing::PrintToString(standin::Problems());
}

// A refused press leaves no message: DisabledOkRefused counts one refusal and sees only the
// Cancel. In ClickPastLastEntry index 3 lies past gamma at 2, so nothing is selected or reported,
// OK stays disabled and its press is refused too. ScriptRunsOut ends with 1 like a cancelled
// dialog, yet no Cancel reaches the procedure; only the reported problem tells the two apart.
INSTANTIATE_TEST_SUITE_P(Steps, ScriptTest,
    testing::Values(ScriptCase{"DisabledOkRefused", {ui::Ok(), ui::Cancel()}, 1, {"2/0"}, 1, {false, false}, false},
        ScriptCase{"SelectEnablesOk", {ui::Select(0), ui::Ok()}, 0, {"1000/1 sel 0", "1/0"}, 0, {true, true}, false},
        ScriptCase{"LastSelectionCounts", {ui::Select(0), ui::Select(2), ui::Ok()}, 0,
            {"1000/1 sel 0", "1000/1 sel 2", "1/0"}, 0, {true, true, true}, false},
        // the list selects first, then reports the change, then the double-click
        ScriptCase{"DoubleClick", {ui::DoubleClick(2)}, 0, {"1000/1 sel 2", "1000/2 sel 2"}, 0, {true}, false},
        ScriptCase{
            "ClickPastLastEntry", {ui::Select(3), ui::Ok(), ui::Cancel()}, 1, {"2/0"}, 1, {false, false, false}, false},
        ScriptCase{"Escape", {ui::Escape()}, 1, {"2/0 lParam 0"}, 0, {false}, false},
        ScriptCase{"CloseBox", {ui::Close()}, 1, {"WM_CLOSE", "2/0 lParam 0"}, 0, {false}, false},
        ScriptCase{"ScriptRunsOut", {ui::Select(1)}, 1, {"1000/1 sel 1"}, 0, {true}, true}),
    testing::PrintToStringParamName());

TEST_F(UiStandInTest, InitDialogGetsFocusControlAndInitParam)
{
    Probe probe;
    HWND hwndCancel = nullptr;
    const HWND hwndParent = ui::NewWindow();
    // The Cancel button's handle is fetched from inside the open dialog, because the window exists
    // only while the dialog runs. Capturing locals by reference works since Show does not return
    // before the script has been played.
    ui::Script({ui::Run([&](HWND hDlg) { hwndCancel = GetDlgItem(hDlg, IDCANCEL); }), ui::Cancel()});
    Show(probe, hwndParent);
    ASSERT_TRUE(probe.fInit);
    // OK is disabled, so the focus goes to the next tab stop
    EXPECT_EQ(reinterpret_cast<WPARAM>(hwndCancel), probe.focus);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&probe), probe.initParam);
    ASSERT_EQ(1u, ui::Dialogs().size());
    const ui::Dialog& dialog = ui::Dialogs()[0];
    EXPECT_EQ(ui::ModuleInstance(), dialog.hInstance);
    EXPECT_EQ(101u, dialog.templateId);
    EXPECT_EQ(hwndParent, dialog.parent);
    EXPECT_EQ(reinterpret_cast<LPARAM>(&probe), dialog.initParam);
    // This is what ProbeProc returned for WM_INITDIALOG.
    EXPECT_EQ(TRUE, dialog.initResult);
}

TEST_F(UiStandInTest, ListAndWindowMessages)
{
    // Sorted, the entries are a, b and c, so index 1 is b and index 3 is the first one out of
    // range.
    Probe probe({"b", "a", "c"});
    ui::Script({ui::Run([](HWND hDlg) {
                    EXPECT_EQ(3, SendDlgItemMessageA(hDlg, 1000, LB_GETCOUNT, 0, 0));
                    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(hDlg, 1000, LB_GETCURSEL, 0, 0));
                    char sz[8];
                    // The filler makes a write beyond the terminating NUL visible: after
                    // LB_GETTEXT the third byte must still be '#'.
                    std::memset(sz, '#', sizeof sz);
                    EXPECT_EQ(1, SendDlgItemMessageA(hDlg, 1000, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(sz)));
                    EXPECT_EQ(std::string("b\0#", 3), std::string(sz, 3));  // the text and its NUL, nothing more
                    EXPECT_EQ(1, SendDlgItemMessageA(hDlg, 1000, LB_GETTEXTLEN, 2, 0));
                    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(hDlg, 1000, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(sz)));
                    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(hDlg, 1000, LB_GETTEXTLEN, 3, 0));
                    EXPECT_EQ(LB_ERR, SendDlgItemMessageA(hDlg, 1000, LB_SETCURSEL, 3, 0));
                    EXPECT_EQ(2, SendDlgItemMessageA(hDlg, 1000, LB_SETCURSEL, 2, 0));
                    EXPECT_EQ(2, SendDlgItemMessageA(hDlg, 1000, LB_GETCURSEL, 0, 0));

                    const HWND hwndOk = GetDlgItem(hDlg, IDOK);
                    // A failed ASSERT leaves only this lambda; the script then goes on to Cancel
                    // and the dialog still closes.
                    ASSERT_NE(nullptr, hwndOk);
                    EXPECT_EQ(nullptr, GetDlgItem(hDlg, 4242));
                    // Resource scripts conventionally give static controls the id -1, so this
                    // lookup must succeed although it looks like an error value.
                    EXPECT_NE(nullptr, GetDlgItem(hDlg, -1));
                    EXPECT_FALSE(IsWindowEnabled(hwndOk));
                    // EnableWindow answers whether the window was disabled before the call, not
                    // whether the call worked. The first call therefore gives nonzero and the
                    // repeated one FALSE.
                    EXPECT_NE(FALSE, EnableWindow(hwndOk, TRUE));  // it was disabled
                    EXPECT_EQ(FALSE, EnableWindow(hwndOk, TRUE));
                    EXPECT_TRUE(IsWindowEnabled(hwndOk));
                }),
        ui::Cancel()});
    EXPECT_EQ(1, Show(probe));
    // setting the selection from code notifies nobody
    EXPECT_EQ(std::vector<std::string>{"2/0"}, probe.seen);
    // The Run step counts as a step as well, and OK was enabled within it, which gives two values
    // for the two steps.
    EXPECT_EQ(std::vector<bool>({true, true}), ui::Dialogs()[0].okEnabledAfterStep);
}

// Both dialogs draw on one script. The inner one opens while the outer one's Run step is still
// being played, takes the following steps until OK ends it, and leaves the Cancel to the outer
// one.
TEST_F(UiStandInTest, NestedDialogPlaysTheStepsAfterItsOpener)
{
    Probe outer({"outer"});
    Probe inner({"inner2", "inner1"});
    // A value that neither a failed load nor an ended probe dialog gives, so it shows if the inner
    // dialog was never run.
    INT_PTR innerResult = -2;
    HWND hwndOuter = nullptr;
    ui::Script({ui::Run([&](HWND hDlg) {
                    hwndOuter = hDlg;
                    innerResult = Show(inner, hDlg);
                }),
        ui::Select(1), ui::Ok(),  // the inner dialog's
        ui::Cancel()});           // the outer one's
    EXPECT_EQ(1, Show(outer));
    EXPECT_EQ(0, innerResult);
    EXPECT_EQ(std::vector<std::string>({"1000/1 sel 1", "1/0"}), inner.seen);
    EXPECT_EQ(std::vector<std::string>{"2/0"}, outer.seen);
    // Records are in the order of opening: the outer dialog is at 0 although it ends last.
    ASSERT_EQ(2u, ui::Dialogs().size());
    EXPECT_EQ(std::vector<std::string>{"outer"}, ui::Dialogs()[0].entries);
    EXPECT_EQ(1, ui::Dialogs()[0].result);
    EXPECT_EQ(std::vector<std::string>({"inner1", "inner2"}), ui::Dialogs()[1].entries);
    EXPECT_EQ(hwndOuter, ui::Dialogs()[1].parent);
    EXPECT_EQ(0, ui::Dialogs()[1].result);
    // An empty list also shows that the steps were divided correctly, since a dialog that ran
    // short of them would be reported as left open.
    EXPECT_EQ(std::vector<std::string>{}, standin::Problems());
}

// What a failing load asks differently from template 101 of the module's instance, or a fault.
enum Load : unsigned {
    kTemplateOnly = 0,        // lpTemplate alone differs
    kOtherInstance = 1 << 0,  // an instance whose resources lack the template
    kFault = 1 << 1,          // DialogBoxParamA made to fail
};
struct LoadCase {
    const char* szName;
    unsigned load;  // of Load
    LPCSTR lpTemplate;
};
PRINT_CASE_AS(LoadCase, szName)

class LoadFailureTest : public UiStandInTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFailureTest, FailsWithMinusOneAndCreatesNothing)
{
    const LoadCase& c = GetParam();
    // The fault applies to the first call only, so the second dialog of this test can open
    // normally.
    if (c.load & kFault) standin::FailOn("DialogBoxParamA", 1, E_FAIL);
    const HINSTANCE hInstance =
        (c.load & kOtherInstance) ? reinterpret_cast<HINSTANCE>(0x400000) : ui::ModuleInstance();
    Probe probe;
    ui::Script({ui::Cancel()});
    // Called directly because Show always asks for template 101 of the module's own instance.
    EXPECT_EQ(-1, DialogBoxParamA(hInstance, c.lpTemplate, nullptr, ProbeProc, reinterpret_cast<LPARAM>(&probe)));
    EXPECT_FALSE(probe.fInit);
    EXPECT_EQ(0u, ui::Dialogs().size());
    // the script is left for the next dialog
    Probe next;
    EXPECT_EQ(1, Show(next));
    // The result 1 alone would not prove that the Cancel was still there, since a dialog whose
    // script runs out ends with 1 too. The missing problem proves it.
    EXPECT_FALSE(HasProblem("dialog left open")) << testing::PrintToString(standin::Problems());
}

// TemplateByName passes a pointer to the characters 101. That names a resource called "101", which
// is different from the integer id that MAKEINTRESOURCEA packs into the pointer.
INSTANTIATE_TEST_SUITE_P(Loads, LoadFailureTest,
    testing::Values(LoadCase{"OtherInstance", kOtherInstance, MAKEINTRESOURCEA(101)},
        LoadCase{"OtherTemplate", kTemplateOnly, MAKEINTRESOURCEA(102)},
        LoadCase{"TemplateByName", kTemplateOnly, "101"}, LoadCase{"Fault", kFault, MAKEINTRESOURCEA(101)}),
    testing::PrintToStringParamName());

// The owner must be a live window or null (the desktop). Any other owner fails with 0, not -1,
// and no dialog is created: the procedure never sees WM_INITDIALOG. A template that cannot be
// loaded still fails with -1.
struct OwnerCase {
    const char* szName;
    HWND (*pfnOwner)();
    LPCSTR lpTemplate;
    INT_PTR result;
};
PRINT_CASE_AS(OwnerCase, szName)

class DialogOwnerTest : public UiStandInTest, public testing::WithParamInterface<OwnerCase> {};

TEST_P(DialogOwnerTest, NeedsALiveOwner)
{
    const OwnerCase& c = GetParam();
    // Called once and kept, so that the handle passed to the dialog is the same one that is
    // compared with the recorded parent.
    const HWND hwndOwner = c.pfnOwner();
    Probe probe;
    ui::Script({ui::Cancel()});
    EXPECT_EQ(c.result,
        DialogBoxParamA(ui::ModuleInstance(), c.lpTemplate, hwndOwner, ProbeProc, reinterpret_cast<LPARAM>(&probe)));
    // The script cancels, so a dialog that was shown answers 1. Ending it with OK would give 0,
    // which could not be told from a refused owner.
    const bool fShown = c.result == 1;
    EXPECT_EQ(fShown, probe.fInit);
    ASSERT_EQ(fShown ? 1u : 0u, ui::Dialogs().size());
    if (fShown) {
        EXPECT_EQ(hwndOwner, ui::Dialogs()[0].parent);
    }
}

// The last case has both a bad owner and a missing template and expects -1, which fixes the order:
// the template is looked up before the owner is checked.
INSTANTIATE_TEST_SUITE_P(Owners, DialogOwnerTest,
    testing::Values(OwnerCase{"Desktop", [] { return HWND{}; }, MAKEINTRESOURCEA(101), 1},
        OwnerCase{"HostWindow", ui::HostWindow, MAKEINTRESOURCEA(101), 1},
        OwnerCase{"NewWindow", ui::NewWindow, MAKEINTRESOURCEA(101), 1},
        OwnerCase{"DestroyedWindow",
            [] {
                const HWND hwnd = ui::NewWindow();
                ui::DestroyWindow(hwnd);
                return hwnd;
            },
            MAKEINTRESOURCEA(101), 0},
        OwnerCase{"DestroyedHostWindow",
            [] {
                // HostWindow goes on returning the old handle after the window is destroyed. It is
                // not null, which would mean the desktop and let the dialog open.
                ui::DestroyWindow(ui::HostWindow());
                return ui::HostWindow();
            },
            MAKEINTRESOURCEA(101), 0},
        OwnerCase{"NeverAWindow", [] { return reinterpret_cast<HWND>(0x4242); }, MAKEINTRESOURCEA(101), 0},
        OwnerCase{
            "NeverAWindowMissingTemplate", [] { return reinterpret_cast<HWND>(0x4242); }, MAKEINTRESOURCEA(102), -1}),
    testing::PrintToStringParamName());

// Other tests use the host window as a live owner, so one that destroys it must not affect those
// that run later.
TEST_F(UiStandInTest, ResetBringsTheHostWindowBack)
{
    ui::DestroyWindow(ui::HostWindow());
    EXPECT_FALSE(ui::IsLiveWindow(ui::HostWindow()));
    standin::Reset();
    EXPECT_TRUE(ui::IsLiveWindow(ui::HostWindow()));
}

// No script is set: a message box takes no step from it and is answered at once. It is recorded
// among the boxes and also in the call log, with its text as the detail.
TEST_F(UiStandInTest, MessageBoxIsRecordedAndAnsweredWithOk)
{
    EXPECT_EQ(IDOK, MessageBoxA(nullptr, "Signature folder not found", "Error", MB_ICONERROR));
    ASSERT_EQ(1u, ui::Boxes().size());
    const ui::Box& box = ui::Boxes()[0];
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_EQ("Signature folder not found", box.text);
    EXPECT_EQ("Error", box.caption);
    // The constant is a signed long, so the cast keeps the comparison between unsigned values.
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.type);
    ASSERT_FALSE(standin::Calls().empty());
    EXPECT_EQ("MessageBoxA", standin::Calls().back().op);
    EXPECT_EQ("Signature folder not found", standin::Calls().back().detail);
}

struct ClockCase {
    uint32_t seconds;
    ULONGLONG fileTime;  // 100-ns intervals since 1601
};
PRINT_CASE_AS(ClockCase, seconds)

class ClockTest : public UiStandInTest, public testing::WithParamInterface<ClockCase> {};

ULONGLONG Now()
{
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

TEST_P(ClockTest, SetClockGivesFileTime)
{
    ui::SetClock(GetParam().seconds);
    EXPECT_EQ(GetParam().fileTime, Now());
}

// Second 0 is the distance from 1601 to 1970 in 100-ns units, and each second adds 10,000,000. For
// 1700000000 that is 17000000000000000 more, giving 133444736000000000. The largest 32-bit second
// shows that the product is formed in 64 bits.
INSTANTIATE_TEST_SUITE_P(Seconds, ClockTest,
    testing::Values(ClockCase{0, 116444736000000000ULL}, ClockCase{1, 116444736010000000ULL},
        ClockCase{1700000000, 133444736000000000ULL}, ClockCase{0xFFFFFFFFu, 159394408950000000ULL}),
    [](const testing::TestParamInfo<ClockCase>& info) { return "At" + std::to_string(info.param.seconds); });

TEST_F(UiStandInTest, ClockIsRealUntilSetAndAfterReset)
{
    constexpr ULONGLONG ft2020 = 132223104000000000ULL;  // 2020-01-01
    EXPECT_GT(Now(), ft2020);
    // Second 0 lies in 1970, well before ft2020, so the last check fails if the set clock outlives
    // Reset.
    ui::SetClock(0);
    standin::Reset();
    EXPECT_GT(Now(), ft2020);
}

}  // namespace
