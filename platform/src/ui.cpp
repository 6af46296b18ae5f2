// The stand-in's user interface: modal dialogs built from the module's templates and played by a
// scripted user, list boxes that sort as LBS_SORT does, message boxes that are recorded and answered with
// OK, and a clock that tests can set.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <set>

#include <strings.h>

#include "Recorder.h"
#include "standin/ui.h"

namespace standin::ui {

namespace {

struct Control {
    const ControlTemplate* pTemplate;
    HWND hwnd;
    bool fEnabled;
    std::vector<std::string> items;
    int iCurSel = LB_ERR;
};

struct OpenDialog {
    HWND hwnd;
    uintptr_t templateId;
    DialogTemplate tmpl;  // what the controls were made from
    DLGPROC pfnProc;
    size_t iRecord;  // into UiState::dialogs
    std::vector<Control> controls;
    bool fEnded = false;
    INT_PTR nResult = 0;
};

struct UiState {
    std::deque<Step> script;
    std::vector<Dialog> dialogs;
    std::vector<Box> boxes;
    std::optional<uint32_t> clock;
    std::vector<std::unique_ptr<OpenDialog>> open;  // innermost last; dialogs nest
    uintptr_t nextHandle = 0x00010000;              // never reused, so a stale handle finds nothing
    std::set<HWND> windows{HostWindow()};           // live top-level windows
};

UiState& State()
{
    static UiState state;
    return state;
}

// The record of an open dialog; null when a test cleared the records while it was open.
Dialog* RecordOf(const OpenDialog& dialog)
{
    std::vector<Dialog>& dialogs = State().dialogs;
    return dialog.iRecord < dialogs.size() ? &dialogs[dialog.iRecord] : nullptr;
}

HWND NewHandle()
{
    UiState& s = State();
    s.nextHandle += 0x10;
    return reinterpret_cast<HWND>(s.nextHandle);
}

OpenDialog* FindDialog(HWND hDlg)
{
    for (auto& pDialog : State().open)
        if (pDialog->hwnd == hDlg) return pDialog.get();
    return nullptr;
}

Control* FindControl(OpenDialog* pDialog, int nId)
{
    if (!pDialog) return nullptr;
    for (Control& control : pDialog->controls)
        if (control.pTemplate->id == static_cast<DWORD>(nId)) return &control;
    return nullptr;
}

Control* FindControl(HWND hwnd)
{
    for (auto& pDialog : State().open)
        for (Control& control : pDialog->controls)
            if (control.hwnd == hwnd) return &control;
    return nullptr;
}

bool IsListBox(const Control& control)
{
    return strcasecmp(control.pTemplate->windowClass.c_str(), "ListBox") == 0;
}

Control* FirstListBox(OpenDialog& dialog)
{
    for (Control& control : dialog.controls)
        if (IsListBox(control)) return &control;
    return nullptr;
}

std::string ControlName(DWORD id)
{
    return "control:" + std::to_string(static_cast<int>(id));
}

std::string WindowName(HWND hwnd)
{
    if (!hwnd) return "window:null";
    if (OpenDialog* pDialog = FindDialog(hwnd)) return "dialog:" + std::to_string(pDialog->templateId);
    if (Control* pControl = FindControl(hwnd)) return ControlName(pControl->pTemplate->id);
    return "window:unknown";
}

// LBS_SORT orders without regard to letter case: here the bytes of the names with their letters
// folded as the code page folds them (CharLowerBuffA). The system's list box collates as the
// user's locale does (a letter with an accent beside its base letter, punctuation weighed its own
// way), so names with such characters may be listed in another order there. An entry equal to
// existing ones goes after them.
bool SortsBefore(std::string a, std::string b)
{
    CharLowerBuffA(&a[0], static_cast<DWORD>(a.size()));
    CharLowerBuffA(&b[0], static_cast<DWORD>(b.size()));
    return a < b;
}

LRESULT ListMessage(Control& list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto cItems = static_cast<int>(list.items.size());
    const auto index = static_cast<int>(wParam);
    const bool fInRange = index >= 0 && index < cItems;
    switch (msg) {
    case LB_ADDSTRING: {
        if (!lParam) return LB_ERR;
        std::string text(reinterpret_cast<LPCSTR>(lParam));
        auto where = list.items.end();
        if (list.pTemplate->style & LBS_SORT)
            where = std::upper_bound(list.items.begin(), list.items.end(), text, SortsBefore);
        const auto iNew = static_cast<int>(where - list.items.begin());
        list.items.insert(where, std::move(text));
        if (list.iCurSel >= iNew) ++list.iCurSel;  // the selection stays on its entry
        return iNew;
    }
    case LB_GETCOUNT: return cItems;
    case LB_GETCURSEL: return list.iCurSel;
    case LB_SETCURSEL:
        if (index == -1) {
            list.iCurSel = LB_ERR;
            return LB_ERR;  // as the platform's list box answers a cleared selection
        }
        if (!fInRange) return LB_ERR;
        list.iCurSel = index;
        return index;
    case LB_GETTEXTLEN: return fInRange ? static_cast<LRESULT>(list.items[index].size()) : LB_ERR;
    case LB_GETTEXT: {
        if (!fInRange || !lParam) return LB_ERR;
        const std::string& text = list.items[index];
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    default: return 0;
    }
}

const char* ListMessageName(UINT msg)
{
    switch (msg) {
    case LB_ADDSTRING: return "LB_ADDSTRING";
    case LB_GETCOUNT: return "LB_GETCOUNT";
    case LB_GETCURSEL: return "LB_GETCURSEL";
    case LB_SETCURSEL: return "LB_SETCURSEL";
    case LB_GETTEXTLEN: return "LB_GETTEXTLEN";
    case LB_GETTEXT: return "LB_GETTEXT";
    default: return nullptr;
    }
}

std::string MessageDetail(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const char* szName = ListMessageName(msg);
    std::string detail = szName ? szName : "message " + std::to_string(msg);
    if (msg == LB_ADDSTRING) {
        if (lParam) detail += std::string(" ") + reinterpret_cast<LPCSTR>(lParam);
    } else if (msg == LB_SETCURSEL || msg == LB_GETTEXT || msg == LB_GETTEXTLEN) {
        detail += " " + std::to_string(static_cast<int>(wParam));
    }
    return detail;
}

// The first control that takes the focus: visible, enabled and a tab stop, in tab order.
HWND DefaultFocus(const OpenDialog& dialog)
{
    for (const Control& control : dialog.controls) {
        const DWORD style = control.pTemplate->style;
        if (control.fEnabled && (style & WS_VISIBLE) && (style & WS_TABSTOP)) return control.hwnd;
    }
    return nullptr;
}

bool OkEnabled(OpenDialog& dialog)
{
    Control* pOk = FindControl(&dialog, IDOK);
    return pOk && pOk->fEnabled;
}

void Command(OpenDialog& dialog, WORD id, WORD code, HWND hwndFrom)
{
    dialog.pfnProc(dialog.hwnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwndFrom));
}

// A click on a list entry: the list selects it and tells the dialog. A click past the last entry
// lands on no entry and changes nothing.
bool ClickEntry(OpenDialog& dialog, int index)
{
    Control* pList = FirstListBox(dialog);
    if (!pList || !pList->fEnabled || index < 0 || index >= static_cast<int>(pList->items.size())) return false;
    pList->iCurSel = index;
    if (pList->pTemplate->style & LBS_NOTIFY)
        Command(dialog, static_cast<WORD>(pList->pTemplate->id), LBN_SELCHANGE, pList->hwnd);
    return true;
}

void Play(OpenDialog& dialog, const Step& step)
{
    switch (step.kind) {
    case Step::Select: ClickEntry(dialog, step.index); break;
    case Step::DoubleClick: {
        if (!ClickEntry(dialog, step.index) || dialog.fEnded) break;
        Control* pList = FirstListBox(dialog);
        if (pList->pTemplate->style & LBS_NOTIFY)
            Command(dialog, static_cast<WORD>(pList->pTemplate->id), LBN_DBLCLK, pList->hwnd);
        break;
    }
    case Step::Ok: {
        Control* pOk = FindControl(&dialog, IDOK);
        if (!pOk || !pOk->fEnabled) {
            if (Dialog* pRecord = RecordOf(dialog)) ++pRecord->refusedPresses;
            break;
        }
        Command(dialog, IDOK, BN_CLICKED, pOk->hwnd);
        break;
    }
    case Step::Cancel: {
        Control* pCancel = FindControl(&dialog, IDCANCEL);
        if (pCancel && pCancel->fEnabled) Command(dialog, IDCANCEL, BN_CLICKED, pCancel->hwnd);
        break;
    }
    case Step::Escape: Command(dialog, IDCANCEL, 0, nullptr); break;
    case Step::Close:
        // The close box sends WM_CLOSE; a procedure that leaves it to the dialog manager gets IDCANCEL.
        if (!dialog.pfnProc(dialog.hwnd, WM_CLOSE, 0, 0) && !dialog.fEnded) Command(dialog, IDCANCEL, 0, nullptr);
        break;
    case Step::Run:
        if (step.run) step.run(dialog.hwnd);
        break;
    }
}

INT_PTR RunDialog(HINSTANCE hInstance, uintptr_t templateId, DialogTemplate tmpl, HWND hWndParent, DLGPROC pfnProc,
    LPARAM dwInitParam)
{
    UiState& s = State();
    auto pOwned = std::make_unique<OpenDialog>();
    OpenDialog& dialog = *pOwned;
    dialog.hwnd = NewHandle();
    dialog.templateId = templateId;
    dialog.tmpl = std::move(tmpl);
    dialog.pfnProc = pfnProc;
    for (const ControlTemplate& ctl : dialog.tmpl.controls)
        dialog.controls.push_back(Control{&ctl, NewHandle(), (ctl.style & WS_DISABLED) == 0, {}});
    dialog.iRecord = s.dialogs.size();
    Dialog record{};
    record.hInstance = hInstance;
    record.templateId = templateId;
    record.parent = hWndParent;
    record.initParam = dwInitParam;
    s.dialogs.push_back(record);
    s.open.push_back(std::move(pOwned));

    const BOOL initResult = static_cast<BOOL>(
        pfnProc(dialog.hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(DefaultFocus(dialog)), dwInitParam));
    if (Dialog* pRecord = RecordOf(dialog)) {
        pRecord->initResult = initResult;
        if (Control* pList = FirstListBox(dialog)) pRecord->entries = pList->items;
        pRecord->okEnabledAtStart = OkEnabled(dialog);
    }

    while (!dialog.fEnded) {
        if (s.script.empty()) {
            detail::Problem("dialog left open by the script");
            dialog.fEnded = true;
            dialog.nResult = 1;  // as Cancel ends the selection dialog: EndDialog with 1
            break;
        }
        // Taken off before it plays, so a dialog it opens plays the steps after it.
        Step step = std::move(s.script.front());
        s.script.pop_front();
        Play(dialog, step);
        if (Dialog* pRecord = RecordOf(dialog)) pRecord->okEnabledAfterStep.push_back(OkEnabled(dialog));
    }

    const INT_PTR nResult = dialog.nResult;
    if (Dialog* pRecord = RecordOf(dialog)) pRecord->result = nResult;
    auto it = std::find_if(s.open.begin(), s.open.end(), [&](const auto& p) { return p.get() == &dialog; });
    s.open.erase(it);
    return nResult;
}

// Records what a call returned: its result, or for calls that give no HRESULT their return value.
void End(const detail::CallEntry& call, LONG_PTR value)
{
    if (call.index) detail::EndCall(call.index, static_cast<HRESULT>(value));
}

}  // namespace

Step Select(int index)
{
    return Step{Step::Select, index, {}};
}
Step DoubleClick(int index)
{
    return Step{Step::DoubleClick, index, {}};
}
Step Ok()
{
    return Step{Step::Ok, -1, {}};
}
Step Cancel()
{
    return Step{Step::Cancel, -1, {}};
}
Step Escape()
{
    return Step{Step::Escape, -1, {}};
}
Step Close()
{
    return Step{Step::Close, -1, {}};
}
Step Run(std::function<void(HWND)> fn)
{
    return Step{Step::Run, -1, std::move(fn)};
}

void Script(std::vector<Step> steps)
{
    for (Step& step : steps) State().script.push_back(std::move(step));
}

const std::vector<Dialog>& Dialogs()
{
    return State().dialogs;
}
const std::vector<Box>& Boxes()
{
    return State().boxes;
}

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const Box& box : State().boxes) texts.push_back(box.text);
    return texts;
}

HWND HostWindow()
{
    return reinterpret_cast<HWND>(0x1001);
}

HWND NewWindow()
{
    const HWND hwnd = NewHandle();
    State().windows.insert(hwnd);
    return hwnd;
}

void DestroyWindow(HWND hwnd)
{
    State().windows.erase(hwnd);
}

bool IsLiveWindow(HWND hwnd)
{
    return State().windows.count(hwnd) || FindDialog(hwnd) || FindControl(hwnd);
}

HINSTANCE ModuleInstance()
{
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

void SetClock(uint32_t seconds)
{
    State().clock = seconds;
}

}  // namespace standin::ui

namespace standin::detail {

void ResetUi()
{
    ui::UiState& s = ui::State();
    s.script.clear();
    s.dialogs.clear();
    s.boxes.clear();
    s.clock.reset();
    s.windows = {ui::HostWindow()};
}

}  // namespace standin::detail

using namespace standin;
using standin::ui::State;

extern "C" {

INT_PTR WINAPI DialogBoxParamA(
    HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    const bool fOrdinal = IS_INTRESOURCE(lpTemplateName);
    const auto templateId = reinterpret_cast<uintptr_t>(lpTemplateName);
    const std::string name = fOrdinal ? "template:" + std::to_string(templateId)
                                      : std::string("template:") + (lpTemplateName ? lpTemplateName : "");
    const detail::CallEntry call = detail::BeginCall("DialogBoxParamA", name);
    INT_PTR nResult = -1;
    // A template the module does not hold cannot be loaded. No dialog is created over an owner
    // that is not a window (null stands for the desktop): that failure is 0.
    std::optional<ui::DialogTemplate> tmpl;
    if (call.fault == S_OK && lpDialogFunc) tmpl = ui::LoadDialogTemplate(hInstance, lpTemplateName);
    if (tmpl) {
        nResult = hWndParent && !ui::IsLiveWindow(hWndParent)
            ? 0
            : ui::RunDialog(hInstance, templateId, std::move(*tmpl), hWndParent, lpDialogFunc, dwInitParam);
    }
    ui::End(call, nResult);
    return nResult;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult)
{
    const detail::CallEntry call =
        detail::BeginCall("EndDialog", ui::WindowName(hDlg), 0, 0, std::to_string(nResult), false);
    BOOL fDone = FALSE;
    if (ui::OpenDialog* pDialog = ui::FindDialog(hDlg); pDialog && !pDialog->fEnded) {
        pDialog->fEnded = true;
        pDialog->nResult = nResult;
        fDone = TRUE;
    }
    ui::End(call, fDone);
    return fDone;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    const detail::CallEntry call =
        detail::BeginCall("GetDlgItem", ui::WindowName(hDlg), 0, 0, std::to_string(nIDDlgItem), false);
    ui::Control* pControl = ui::FindControl(ui::FindDialog(hDlg), nIDDlgItem);
    HWND hwnd = pControl ? pControl->hwnd : nullptr;
    ui::End(call, hwnd ? 1 : 0);
    return hwnd;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    const detail::CallEntry call =
        detail::BeginCall("EnableWindow", ui::WindowName(hWnd), 0, 0, bEnable ? "TRUE" : "FALSE", false);
    BOOL fWasDisabled = FALSE;
    if (ui::Control* pControl = ui::FindControl(hWnd)) {
        fWasDisabled = !pControl->fEnabled;
        pControl->fEnabled = bEnable != FALSE;
    }
    ui::End(call, fWasDisabled);
    return fWasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    const detail::CallEntry call = detail::BeginCall("IsWindowEnabled", ui::WindowName(hWnd), 0, 0, "", false);
    BOOL fEnabled = FALSE;
    if (ui::Control* pControl = ui::FindControl(hWnd))
        fEnabled = pControl->fEnabled;
    else if (ui::FindDialog(hWnd))
        fEnabled = TRUE;
    ui::End(call, fEnabled);
    return fEnabled;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ui::Control* pControl = ui::FindControl(ui::FindDialog(hDlg), nIDDlgItem);
    const std::string object = pControl ? ui::ControlName(pControl->pTemplate->id) : "control:missing";
    const detail::CallEntry call =
        detail::BeginCall("SendDlgItemMessageA", object, Msg, 0, ui::MessageDetail(Msg, wParam, lParam), false);
    // A missing control, or one that is no list box, answers 0 as the platform's do.
    const LRESULT lr = pControl && ui::IsListBox(*pControl) ? ui::ListMessage(*pControl, Msg, wParam, lParam) : 0;
    ui::End(call, lr);
    return lr;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    const std::string text = lpText ? lpText : "";
    const detail::CallEntry call = detail::BeginCall("MessageBoxA", ui::WindowName(hWnd), uType, 0, text, false);
    State().boxes.push_back(ui::Box{hWnd, text, lpCaption ? lpCaption : "", uType});
    ui::End(call, IDOK);
    return IDOK;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    const detail::CallEntry call = detail::BeginCall("GetSystemTimeAsFileTime", "clock", 0, 0, "", false);
    // FILETIME counts 100-nanosecond intervals since 1601-01-01; 1970 lies 11644473600 s later.
    constexpr ULONGLONG cSecondsTo1970 = 11644473600ULL;
    constexpr ULONGLONG cTicksPerSecond = 10000000ULL;
    ULONGLONG ticks;
    if (State().clock) {
        ticks = (cSecondsTo1970 + *State().clock) * cTicksPerSecond;
    } else {
        const auto since1970 =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
        ticks = cSecondsTo1970 * cTicksPerSecond + static_cast<ULONGLONG>(since1970.count() / 100);
    }
    if (lpSystemTimeAsFileTime) {
        lpSystemTimeAsFileTime->dwLowDateTime = static_cast<DWORD>(ticks);
        lpSystemTimeAsFileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    }
    ui::End(call, S_OK);
}

}  // extern "C"
