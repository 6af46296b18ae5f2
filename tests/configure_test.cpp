// Setting a rule up: Configure with the selection dialog played by a scripted user, what the host
// gets back in its two buffers, what the object holds afterwards, and GetDisplayText.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "entry/SignatureAction.h"
#include "select/SelectionDialog.h"
#include "HeldBetweenCalls.h"
#include "standin/audit.h"
#include "FaultingCallback.h"
#include "standin/ui.h"
#include "standin/world.h"
#include "TestSupport.h"

namespace ui = standin::ui;

namespace {

// One of the host's output buffers, larger than any size passed, filled with a mark so that a
// byte written past the name's NUL, or any write at all, shows.
struct NameBuffer {
    static constexpr size_t cb = 400;
    char sz[cb];
    NameBuffer() { std::memset(sz, kMark, cb); }
    // Exactly szName and its NUL at the start, the mark behind it.
    testing::AssertionResult Holds(const std::string& szName) const
    {
        return MarkedBytesAre(TextThenMark(szName, cb), sz, cb);
    }
    testing::AssertionResult Untouched() const { return MarkedBytesAre(std::string(cb, kMark), sz, cb); }
};

// The owner's share of an object name in the log: "store:Mailbox" is "store", "folder:Work" stays.
std::string Owned(const std::string& object)
{
    for (const char* szKind : {"store", "session"})
        if (object.rfind(szKind, 0) == 0) return szKind;
    return object;
}

// What was released from log position iFrom on, in order.
std::vector<std::string> ReleasedSince(size_t iFrom)
{
    std::vector<std::string> released;
    const std::string suffix = "::Release";
    const std::vector<standin::Call>& calls = standin::Calls();
    for (size_t i = iFrom; i < calls.size(); ++i) {
        const std::string& op = calls[i].op;
        if (op.size() >= suffix.size() && op.compare(op.size() - suffix.size(), suffix.size(), suffix) == 0)
            released.push_back(Owned(calls[i].object));
    }
    return released;
}

const std::vector<std::string> kFolderSessionStore = {"folder:Signature", "session", "store"};

struct ConfigureTest : testing::Test {
    standin::World world;
    support::FaultingCallback host{&world};
    ICustomAction* lpAction = nullptr;
    NameBuffer name1, name2;
    size_t cActions = 1;  // action objects alive, each of which may keep its own

    void SetUp() override
    {
        standin::Reset();
        DllMain(ui::ModuleInstance(), DLL_PROCESS_ATTACH, nullptr);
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

    // "Signature" with subfolders in this hierarchy table order.
    void AddSubfolders(const std::vector<std::string>& names)
    {
        standin::Folder& root = world.AddSignatureRoot();
        for (const std::string& name : names) root.AddFolder(name);
    }
    // Whatever the outcome, the object holds nothing afterwards but what it keeps between calls.
    HRESULT Configure(ULONG cch1 = 300, ULONG cch2 = 300)
    {
        const HRESULT hr = lpAction->Configure(&host, name1.sz, cch1, name2.sz, cch2);
        EXPECT_EQ("", standin::HeldBetweenCalls(cActions)) << "held after Configure returned " << ShowHr(hr);
        return hr;
    }
    // Ends the object and tells what its last Release gave back.
    std::vector<std::string> ReleaseLast()
    {
        const size_t iFrom = standin::Calls().size();
        EXPECT_EQ(0u, lpAction->Release());
        lpAction = nullptr;
        return ReleasedSince(iFrom);
    }
};

TEST_F(ConfigureTest, NullBufferIsRefusedBeforeAnythingIsCalled)
{
    AddSubfolders({"Work"});
    ui::Script({ui::Select(0), ui::Ok()});
    const size_t cCallsBefore = standin::Calls().size();
    EXPECT_HR(E_INVALIDARG, lpAction->Configure(&host, nullptr, 300, name2.sz, 300));
    EXPECT_HR(E_INVALIDARG, lpAction->Configure(&host, name1.sz, 300, nullptr, 300));
    EXPECT_HR(E_INVALIDARG, lpAction->Configure(nullptr, name1.sz, 300, name2.sz, 300));
    EXPECT_EQ(0, host.cGetSession);
    EXPECT_EQ(cCallsBefore, standin::Calls().size()) << "nothing of the platform is called";
    EXPECT_EQ(0u, ui::Dialogs().size());
    EXPECT_TRUE(name1.Untouched());
    EXPECT_TRUE(name2.Untouched());
}

// Nothing to choose from: the dialog still comes up, empty, and the user can only cancel.
struct EmptyListCase {
    const char* szName;
    void (*pfnBuild)(standin::World&);
};
PRINT_CASE_AS(EmptyListCase, szName)

struct EmptyListTest : ConfigureTest, testing::WithParamInterface<EmptyListCase> {};

TEST_P(EmptyListTest, OffersNothingAndOkCannotBePressed)
{
    GetParam().pfnBuild(world);
    ui::Script({ui::Ok(), ui::Cancel()});
    EXPECT_HR(S_FALSE, Configure());
    ASSERT_EQ(1u, ui::Dialogs().size());
    const ui::Dialog& dialog = ui::Dialogs()[0];
    EXPECT_EQ(std::vector<std::string>{}, dialog.entries);
    EXPECT_FALSE(dialog.okEnabledAtStart);
    EXPECT_EQ(1, dialog.refusedPresses);
    EXPECT_TRUE(name1.Untouched());
    EXPECT_TRUE(name2.Untouched());
    EXPECT_EQ(std::vector<std::string>{}, ui::BoxTexts()) << "a missing folder is not reported";
}

INSTANTIATE_TEST_SUITE_P(Folders, EmptyListTest,
    testing::Values(
        EmptyListCase{"NoSignatureFolder", [](standin::World& w) { w.AddStore("Mailbox").root.AddFolder("Inbox"); }},
        EmptyListCase{"SignatureWithoutSubfolders", [](standin::World& w) { w.AddSignatureRoot(); }},
        EmptyListCase{"ListQueryFails",
            [](standin::World& w) {
                w.AddSignatureRoot().AddFolder("Work");
                // the stores query, the "Signature" query, then the list's own
                standin::FailOn("HrQueryAllRows", 3, MAPI_E_CALL_FAILED);
            }}),
    testing::PrintToStringParamName());

TEST_F(ConfigureTest, ShowsTemplate101OverTheHostWindowInSortedOrder)
{
    AddSubfolders({"Work", "Home", "Alpha"});
    ui::Script({ui::Cancel()});
    EXPECT_HR(S_FALSE, Configure());
    ASSERT_EQ(1u, ui::Dialogs().size());
    const ui::Dialog& dialog = ui::Dialogs()[0];
    EXPECT_EQ(ui::ModuleInstance(), dialog.hInstance);
    EXPECT_EQ(101u, dialog.templateId);
    EXPECT_EQ(host.hwnd, dialog.parent);
    EXPECT_EQ(0, dialog.initParam);
    EXPECT_EQ(TRUE, dialog.initResult);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Home", "Work"}), dialog.entries);
    // The list box sorts; the table is read once, unsorted and without a row limit.
    EXPECT_EQ((std::vector<LONG>{0, 0, 0}), standin::RowsAsked("HrQueryAllRows"));
}

TEST_F(ConfigureTest, OkIsEnabledByTheFirstSelectionAndReturnsTheLast)
{
    AddSubfolders({"Work", "Home", "Alpha"});
    ui::Script({ui::Ok(), ui::Select(2), ui::Select(0), ui::Ok()});
    EXPECT_HR(S_OK, Configure());
    ASSERT_EQ(1u, ui::Dialogs().size());
    const ui::Dialog& dialog = ui::Dialogs()[0];
    EXPECT_FALSE(dialog.okEnabledAtStart);
    EXPECT_EQ(1, dialog.refusedPresses);
    ASSERT_LE(3u, dialog.okEnabledAfterStep.size());
    EXPECT_FALSE(dialog.okEnabledAfterStep[0]);
    EXPECT_TRUE(dialog.okEnabledAfterStep[1]);
    EXPECT_TRUE(dialog.okEnabledAfterStep[2]);
    EXPECT_TRUE(name1.Holds("Alpha"));
    EXPECT_TRUE(name2.Holds("Alpha"));
}

TEST_F(ConfigureTest, DoubleClickEndsAsOkWithThatEntry)
{
    AddSubfolders({"Work", "Home", "Alpha"});
    ui::Script({ui::Select(0), ui::DoubleClick(1)});
    EXPECT_HR(S_OK, Configure());
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ(0, ui::Dialogs()[0].result);
    EXPECT_TRUE(name1.Holds("Home"));
    EXPECT_TRUE(name2.Holds("Home"));
}

TEST_F(ConfigureTest, WhatTheBufferHoldsOnEntryPreselectsNothing)
{
    AddSubfolders({"Work", "Home"});
    std::memcpy(name1.sz, "Work", 5);
    ui::Script({ui::Ok(), ui::Cancel()});
    EXPECT_HR(S_FALSE, Configure());
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_FALSE(ui::Dialogs()[0].okEnabledAtStart);
    EXPECT_EQ(1, ui::Dialogs()[0].refusedPresses);
    EXPECT_TRUE(name1.Holds("Work")) << "not written on Cancel";
}

struct CancelCase {
    const char* szName;
    ui::Step (*pfnStep)();
};
PRINT_CASE_AS(CancelCase, szName)

struct CancelTest : ConfigureTest, testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, EndsWithFalseAndWritesNeitherBuffer)
{
    AddSubfolders({"Work"});
    ui::Script({ui::Select(0), GetParam().pfnStep()});
    EXPECT_HR(S_FALSE, Configure());
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ(1, ui::Dialogs()[0].result);
    EXPECT_TRUE(name1.Untouched());
    EXPECT_TRUE(name2.Untouched());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
    testing::Values(
        CancelCase{"Cancel", ui::Cancel}, CancelCase{"Escape", ui::Escape}, CancelCase{"CloseBox", ui::Close}),
    testing::PrintToStringParamName());

// The procedure's answer to each message of its table, sent while the dialog is open and entry 1
// ("Work", after "Home" in sorted order) is selected silently, as LB_SETCURSEL does not notify;
// then OK and Cancel are pressed if the dialog is still open.
struct ProcCase {
    const char* szName;
    UINT uMsg;
    WORD wId, wCode;
    INT_PTR nReturn;
    HRESULT hr;
    const char* szReturned;  // null: neither buffer written
};
PRINT_CASE_AS(ProcCase, szName)

struct DialogProcTest : ConfigureTest, testing::WithParamInterface<ProcCase> {};

TEST_P(DialogProcTest, AnswersAsItsMessageTableSays)
{
    const ProcCase& c = GetParam();
    AddSubfolders({"Work", "Home"});
    INT_PTR nReturn = -7;
    ui::Script({ui::Run([&](HWND hDlg) {
                    SendDlgItemMessageA(hDlg, 1000, LB_SETCURSEL, 1, 0);
                    nReturn = SelectionDialogProc(hDlg, c.uMsg, MAKEWPARAM(c.wId, c.wCode), 0);
                }),
        ui::Ok(), ui::Cancel()});
    EXPECT_HR(c.hr, Configure());
    EXPECT_EQ(c.nReturn, nReturn);
    if (c.szReturned) {
        EXPECT_TRUE(name1.Holds(c.szReturned));
        EXPECT_TRUE(name2.Holds(c.szReturned));
    } else {
        EXPECT_TRUE(name1.Untouched());
        EXPECT_TRUE(name2.Untouched());
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, DialogProcTest,
    testing::Values(ProcCase{"InitDialog", WM_INITDIALOG, 0, 0, TRUE, S_FALSE, nullptr},
        // OK ends the dialog with what szFolderName holds: still empty, nothing was notified
        ProcCase{"Ok", WM_COMMAND, IDOK, BN_CLICKED, FALSE, S_OK, ""},
        ProcCase{"OkLooksAtTheLowWordAlone", WM_COMMAND, IDOK, 0x1234, FALSE, S_OK, ""},
        ProcCase{"Cancel", WM_COMMAND, IDCANCEL, BN_CLICKED, FALSE, S_FALSE, nullptr},
        ProcCase{"SelChange", WM_COMMAND, 1000, LBN_SELCHANGE, TRUE, S_OK, "Work"},
        ProcCase{"DblClk", WM_COMMAND, 1000, LBN_DBLCLK, TRUE, S_OK, "Work"},
        ProcCase{"OtherListNotification", WM_COMMAND, 1000, 4, FALSE, S_FALSE, nullptr},
        ProcCase{"OtherControl", WM_COMMAND, 0xFFFF, 0, TRUE, S_FALSE, nullptr},
        ProcCase{"OtherMessage", 0x0400, 0, 0, FALSE, S_FALSE, nullptr}),
    testing::PrintToStringParamName());

// With no dialog open there is no owner: the procedure touches nothing.
TEST_F(ConfigureTest, ProcedureWithoutOwnerDoesNothing)
{
    AddSubfolders({"Work"});
    const size_t cCallsBefore = standin::Calls().size();
    HWND hwndStray = reinterpret_cast<HWND>(0x2002);
    EXPECT_EQ(TRUE, SelectionDialogProc(hwndStray, WM_INITDIALOG, 0, 0));
    EXPECT_EQ(TRUE, SelectionDialogProc(hwndStray, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), 0));
    EXPECT_EQ(TRUE, SelectionDialogProc(hwndStray, WM_COMMAND, MAKEWPARAM(1000, LBN_DBLCLK), 0));
    EXPECT_EQ(cCallsBefore, standin::Calls().size());
}

// The sizes count characters without the NUL; both are tested before either buffer is written.
struct SizeCase {
    const char* szName;
    int dSize1, dSize2;  // size minus the name's length
    HRESULT hr;
};
PRINT_CASE_AS(SizeCase, szName)

struct SizeTest : ConfigureTest, testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTest, CopiesOnlyWhenBothBuffersTakeTheName)
{
    const SizeCase& c = GetParam();
    const std::string szPicked = "Customers";
    AddSubfolders({szPicked});
    ui::Script({ui::Select(0), ui::Ok()});
    const ULONG cch = static_cast<ULONG>(szPicked.size());
    EXPECT_HR(c.hr, Configure(cch + c.dSize1, cch + c.dSize2));
    if (SUCCEEDED(c.hr)) {
        EXPECT_TRUE(name1.Holds(szPicked));
        EXPECT_TRUE(name2.Holds(szPicked));
    } else {
        EXPECT_TRUE(name1.Untouched());
        EXPECT_TRUE(name2.Untouched());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeTest,
    testing::Values(SizeCase{"BothExact", 0, 0, S_OK}, SizeCase{"FirstShort", -1, 0, TYPE_E_BUFFERTOOSMALL},
        SizeCase{"SecondShort", 0, -1, TYPE_E_BUFFERTOOSMALL},
        SizeCase{"FirstShortSecondRoomy", -1, 100, TYPE_E_BUFFERTOOSMALL},
        SizeCase{"SecondShortFirstRoomy", 100, -1, TYPE_E_BUFFERTOOSMALL}),
    testing::PrintToStringParamName());

// szFolderName holds 259 characters: a longer name could never be returned whole, and a
// nameless subfolder has nothing to show; neither is offered.
TEST_F(ConfigureTest, OffersOnlyNamesThatFitTheFolderName)
{
    const std::string sz259(cchNameMax, 'a');
    const std::string sz260(cchNameMax + 1, 'b');
    standin::Folder& root = world.AddSignatureRoot();
    root.AddFolder(sz260);
    root.AddFolder("Nameless").hasName = false;
    root.AddFolder(sz259);
    root.AddFolder("c");
    ui::Script({ui::Select(0), ui::Ok()});
    EXPECT_HR(S_OK, Configure(cchNameMax, cchNameMax));
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ((std::vector<std::string>{sz259, "c"}), ui::Dialogs()[0].entries);
    EXPECT_TRUE(name1.Holds(sz259));
    EXPECT_TRUE(name2.Holds(sz259));
}

// What each failing step returns and what the object still holds, seen in its last Release.
struct FailureCase {
    const char* szName;
    void (*pfnFail)(support::FaultingCallback&);
    HRESULT hr;
    std::vector<std::string> released;  // by the last Release
};
PRINT_CASE_AS(FailureCase, szName)

struct FailureTest : ConfigureTest, testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, ReturnsTheCodeAndKeepsWhatTheTableSays)
{
    const FailureCase& c = GetParam();
    AddSubfolders({"Work"});
    c.pfnFail(host);
    ui::Script({ui::Select(0), ui::Ok()});
    EXPECT_HR(c.hr, Configure());
    EXPECT_EQ(0u, ui::Dialogs().size());
    EXPECT_TRUE(name1.Untouched());
    EXPECT_TRUE(name2.Untouched());
    EXPECT_EQ(c.released, ReleaseLast());
}

INSTANTIATE_TEST_SUITE_P(Steps, FailureTest,
    testing::Values(
        FailureCase{"GetSession", [](support::FaultingCallback& h) { h.hrGetSession = MAPI_E_NETWORK_ERROR; },
            MAPI_E_NETWORK_ERROR, {}},
        FailureCase{"LocateSignatureFolder",
            [](support::FaultingCallback&) { standin::FailOn("IMAPISession::GetMsgStoresTable", 1, MAPI_E_NO_ACCESS); },
            MAPI_E_NO_ACCESS, {}},
        FailureCase{"GetWindow", [](support::FaultingCallback& h) { h.hrGetWindow = E_UNEXPECTED; }, E_UNEXPECTED,
            kFolderSessionStore},
        FailureCase{"DialogBoxParamA",
            [](support::FaultingCallback&) { standin::FailOn("DialogBoxParamA", 1, E_FAIL); },
            static_cast<HRESULT>(0xFFFFFFFF), kFolderSessionStore}),
    testing::PrintToStringParamName());

TEST_F(ConfigureTest, ADialogThatCouldNotBeCreatedLeavesNoOwnerBehind)
{
    AddSubfolders({"Work"});
    standin::FailOn("DialogBoxParamA", 1, E_FAIL);
    EXPECT_HR(static_cast<HRESULT>(0xFFFFFFFF), Configure());
    ui::Script({ui::Select(0), ui::Ok()});
    EXPECT_HR(S_OK, Configure());
    EXPECT_TRUE(name1.Holds("Work"));
}

// An owner window that is gone when the dialog is asked for: the platform creates no dialog and
// DialogBoxParamA returns 0, which is then no OK but a dialog that could not be created. Neither
// buffer is written, whatever the object chose before, and a Configure over a live owner works.
struct GoneOwnerCase {
    const char* szName;
    bool fConfiguredBefore;
};
PRINT_CASE_AS(GoneOwnerCase, szName)

struct GoneOwnerTest : ConfigureTest, testing::WithParamInterface<GoneOwnerCase> {};

TEST_P(GoneOwnerTest, IsADialogThatCouldNotBeCreated)
{
    AddSubfolders({"Work", "Home"});
    if (GetParam().fConfiguredBefore) {
        ui::Script({ui::Select(1), ui::Ok()});
        ASSERT_HR(S_OK, Configure());
        ASSERT_TRUE(name1.Holds("Work"));
        name1 = NameBuffer();
        name2 = NameBuffer();
    }
    const size_t cDialogsBefore = ui::Dialogs().size();
    host.hwnd = ui::NewWindow();
    ui::DestroyWindow(host.hwnd);
    const size_t iFrom = standin::Calls().size();

    ui::Script({ui::Select(0), ui::Ok()});
    EXPECT_HR(static_cast<HRESULT>(0xFFFFFFFF), Configure());
    EXPECT_EQ(cDialogsBefore, ui::Dialogs().size()) << "no dialog was shown";
    std::vector<HRESULT> dialogResults;
    for (const standin::Call& call : standin::Calls())
        if (call.index > iFrom && call.op == "DialogBoxParamA") dialogResults.push_back(call.hr);
    EXPECT_EQ(std::vector<HRESULT>{0}, dialogResults) << "the platform's answer for an owner that is gone";
    EXPECT_TRUE(name1.Untouched());
    EXPECT_TRUE(name2.Untouched());
    EXPECT_EQ(nullptr, g_pDialogOwner);

    host.hwnd = ui::HostWindow();
    EXPECT_HR(S_OK, Configure());
    EXPECT_EQ(cDialogsBefore + 1, ui::Dialogs().size());
    EXPECT_TRUE(name1.Holds("Home"));
    EXPECT_TRUE(name2.Holds("Home"));
}

INSTANTIATE_TEST_SUITE_P(Objects, GoneOwnerTest,
    testing::Values(GoneOwnerCase{"FreshObject", false}, GoneOwnerCase{"ConfiguredBefore", true}),
    testing::PrintToStringParamName());

// Only one selection dialog per process: a Configure started while it is open, on another
// object or on its own owner, is turned away before it asks for a session.
struct NestedCase {
    const char* szName;
    bool fSameObject;
};
PRINT_CASE_AS(NestedCase, szName)

struct NestedConfigureTest : ConfigureTest, testing::WithParamInterface<NestedCase> {};

TEST_P(NestedConfigureTest, IsBusyAndLeavesTheOpenDialogAlone)
{
    AddSubfolders({"Work", "Home"});
    ICustomAction* lpOther = GetParam().fSameObject ? lpAction : ExchEntryPoint();
    ASSERT_NE(nullptr, lpOther);
    if (lpOther != lpAction) cActions = 2;
    NameBuffer inner1, inner2;
    HRESULT hrInner = S_OK;
    int cGetSessionInner = -1;
    ui::Script({ui::Run([&](HWND) {
                    const int cBefore = host.cGetSession;
                    hrInner = lpOther->Configure(&host, inner1.sz, 300, inner2.sz, 300);
                    cGetSessionInner = host.cGetSession - cBefore;
                }),
        ui::Select(1), ui::Ok()});
    EXPECT_HR(S_OK, Configure());
    EXPECT_HR(MAPI_E_BUSY, hrInner);
    EXPECT_EQ(0, cGetSessionInner);
    EXPECT_TRUE(inner1.Untouched());
    EXPECT_TRUE(inner2.Untouched());
    ASSERT_EQ(1u, ui::Dialogs().size());
    EXPECT_EQ((std::vector<std::string>{"Home", "Work"}), ui::Dialogs()[0].entries);
    EXPECT_TRUE(name1.Holds("Work"));
    EXPECT_TRUE(name2.Holds("Work"));
    if (lpOther != lpAction) {
        const size_t iFrom = standin::Calls().size();
        EXPECT_EQ(0u, lpOther->Release());
        EXPECT_EQ(std::vector<std::string>{}, ReleasedSince(iFrom)) << "the turned-away object holds nothing";
    }
    EXPECT_EQ(kFolderSessionStore, ReleaseLast());
}

INSTANTIATE_TEST_SUITE_P(Owners, NestedConfigureTest,
    testing::Values(NestedCase{"OtherObject", false}, NestedCase{"SameObject", true}),
    testing::PrintToStringParamName());

TEST_F(ConfigureTest, SecondConfigureReplacesSessionStoreAndFolder)
{
    AddSubfolders({"Work"});
    ui::Script({ui::Select(0), ui::Ok(), ui::Cancel()});
    EXPECT_HR(S_OK, Configure());
    const size_t iSecond = standin::Calls().size();
    EXPECT_HR(S_FALSE, Configure());
    std::vector<std::string> released;  // of what the object keeps; the call's own tables come and go
    for (const std::string& object : ReleasedSince(iSecond))
        if (std::count(kFolderSessionStore.begin(), kFolderSessionStore.end(), object)) released.push_back(object);
    std::sort(released.begin(), released.end());
    EXPECT_EQ(kFolderSessionStore, released) << "the first call's references are given back once each";
    EXPECT_EQ(2, host.cGetSession);
    EXPECT_EQ(kFolderSessionStore, ReleaseLast()) << "and the second call's are held until the end";
}

TEST_F(ConfigureTest, LastReleaseGivesBackFolderSessionStoreInThatOrder)
{
    AddSubfolders({"Work"});
    ui::Script({ui::Cancel()});
    EXPECT_HR(S_FALSE, Configure());
    EXPECT_EQ(2u, lpAction->AddRef());
    const size_t iFrom = standin::Calls().size();
    EXPECT_EQ(1u, lpAction->Release());
    EXPECT_EQ(std::vector<std::string>{}, ReleasedSince(iFrom)) << "a Release above zero gives back nothing";
    EXPECT_EQ(kFolderSessionStore, ReleaseLast());
}

// GetDisplayText shows the stored parameter as it is, under the same size rule.
enum class Null { None, Parameter, Text };  // which pointer the host passes as null
struct DisplayTextCase {
    const char* szName;
    std::string parameter;
    Null null;
    int dSize;  // size minus the parameter's length
    HRESULT hr;
};
PRINT_CASE_AS(DisplayTextCase, szName)

struct DisplayTextTest : testing::TestWithParam<DisplayTextCase> {};

TEST_P(DisplayTextTest, ReturnsTheParameterUnchanged)
{
    const DisplayTextCase& c = GetParam();
    standin::Reset();
    ICustomAction* lpAction = ExchEntryPoint();
    ASSERT_NE(nullptr, lpAction);
    std::string parameter = c.parameter;
    NameBuffer text;
    const ULONG cch = static_cast<ULONG>(c.parameter.size() + c.dSize);
    LPSTR lpszParameter = c.null == Null::Parameter ? nullptr : &parameter[0];
    LPSTR lpszText = c.null == Null::Text ? nullptr : text.sz;
    EXPECT_HR(c.hr, lpAction->GetDisplayText(0x12345678, lpszParameter, lpszText, cch));
    if (SUCCEEDED(c.hr))
        EXPECT_TRUE(text.Holds(c.parameter));
    else
        EXPECT_TRUE(text.Untouched());
    EXPECT_EQ(c.parameter, parameter) << "the parameter is not changed";
    EXPECT_EQ(0u, lpAction->Release());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayTextTest,
    testing::Values(DisplayTextCase{"NullParameter", "Work", Null::Parameter, 10, E_INVALIDARG},
        DisplayTextCase{"NullText", "Work", Null::Text, 10, E_INVALIDARG},
        DisplayTextCase{"ExactSize", "Work Signatures", Null::None, 0, S_OK},
        DisplayTextCase{"OneShort", "Work Signatures", Null::None, -1, TYPE_E_BUFFERTOOSMALL},
        DisplayTextCase{"Empty", "", Null::None, 0, S_OK},
        DisplayTextCase{"LongerThanAFolderName", std::string(300, 'x'), Null::None, 0, S_OK},
        DisplayTextCase{"LongerThanAFolderNameOneShort", std::string(300, 'x'), Null::None, -1, TYPE_E_BUFFERTOOSMALL}),
    testing::PrintToStringParamName());

}  // namespace
