/*
 * Watches the calling thread's dialogs from a timer while a driven call blocks in a modal loop.
 * Each tick picks the dialog that takes input, records it at first sight, then plays the next
 * scripted action or dismisses a message box. Clicks and keys are posted, so the callback returns
 * first, the modal loop handles them, and a later tick sees the effect. Ticks reach their object
 * through one global pointer, so only one driver can be armed at a time.
 */
#include "WindowDriver.h"

#include <algorithm>

namespace e2e {
namespace {

// The period of the driver's look at the windows, and how long a window may stay open.
constexpr UINT msTurn = 10;
// Counted from the first sight of a window, not from the last action, so all the Holds in one
// dialog share it.
constexpr DWORD msWindowBound = 10000;

// The controls of the module's dialog and of the system's message box.
constexpr int idList = 1000;
constexpr int idPrompt = -1;
constexpr int idBoxText = 0xFFFF;
constexpr int idBoxIcon = 0x0440;

// A timer callback gets no user pointer, so Arm leaves the driver here and Disarm clears it.
WindowDriver* g_pDriver = nullptr;

std::string WindowText(HWND hwnd)
{
    char sz[1024] = "";
    if (hwnd) GetWindowTextA(hwnd, sz, sizeof sz);
    return sz;
}

std::string ClassOf(HWND hwnd)
{
    char sz[64] = "";
    GetClassNameA(hwnd, sz, sizeof sz);
    return sz;
}

// "#32770" is the system's dialog class, which message boxes share; Turn tells the two apart
// later. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32770")
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

// The dialog of this thread that takes input now: visible and enabled (a box over a dialog
// disables the dialog while it is up).
HWND ModalWindow()
{
    std::vector<HWND> open;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&open));
    for (HWND hwnd : open)
        if (IsWindowEnabled(hwnd)) return hwnd;
    return nullptr;
}

std::vector<std::string> ListEntries(HWND hList)
{
    std::vector<std::string> entries;
    const LRESULT c = SendMessageA(hList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < c; ++i) {
        const LRESULT cch = SendMessageA(hList, LB_GETTEXTLEN, i, 0);
        // The length leaves out the terminator that LB_GETTEXT also writes; it lands on the
        // string's own. An empty entry is still added, so positions match list indices.
        std::string text(cch > 0 ? cch : 0, '\0');
        if (cch > 0) SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        entries.push_back(text);
    }
    return entries;
}

// A press and release of the left button at pt (client coordinates of hwnd), as the system
// delivers them to the window under the pointer; a double-click adds its second press.
void PostClick(HWND hwnd, POINT pt, bool fDouble)
{
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
    if (!fDouble) return;
    PostMessageA(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
}

POINT Centre(const RECT& rc)
{
    // A button 75 wide and 23 high is clicked at (37, 11).
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

BOOL CALLBACK CollectButton(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == "Button")
        reinterpret_cast<std::vector<int>*>(lParam)->push_back(GetDlgCtrlID(hwnd));
    return TRUE;
}

}  // namespace

WindowDriver::WindowDriver(HMODULE hDialogModule) : hModule(hDialogModule) {}

// Matters when the driven call throws and Drive never reaches its own Disarm; otherwise the timer
// is already gone.
WindowDriver::~WindowDriver()
{
    Disarm();
}

void WindowDriver::Script(std::vector<Action> actions)
{
    script = std::move(actions);
    iNext = 0;
}

bool WindowDriver::IsModuleDialog(HWND hwnd) const
{
    // A dialog carries the instance it was created with. With a null hModule every dialog counts
    // as a message box.
    return hModule && reinterpret_cast<HMODULE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE)) == hModule;
}

void WindowDriver::Arm()
{
    g_pDriver = this;
    // The system may reuse a window handle, so one left from an earlier call must not pass for a
    // window already met.
    hCurrent = nullptr;
    // With no window, the timer's messages go to this thread's queue, where any modal loop
    // dispatches them to OnTimer.
    idTimer = SetTimer(nullptr, 0, msTurn, OnTimer);
    if (!idTimer) problems.push_back("SetTimer failed");
}

void WindowDriver::Disarm()
{
    if (!idTimer) return;
    KillTimer(nullptr, idTimer);
    idTimer = 0;
    g_pDriver = nullptr;
    if (iNext < script.size())
        problems.push_back(std::to_string(script.size() - iNext) + " scripted actions were never played");
    // Leftovers are reported once and not played in the next call: with 3 of 5 actions played, 2
    // are reported and iNext becomes 5.
    iNext = script.size();
}

void CALLBACK WindowDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // KillTimer does not withdraw a WM_TIMER already queued, so a tick may come after Disarm.
    if (g_pDriver) g_pDriver->Turn();
}

void WindowDriver::Turn()
{
    HWND hwnd = ModalWindow();
    if (!hwnd) return;
    if (hwnd != hCurrent) Meet(hwnd);
    // Unsigned subtraction stays right when the tick count wraps: met at 0xFFFFFF00, now 0x100,
    // gives 512 ms.
    if (GetTickCount() - tickMet > msWindowBound) {
        // Ending is tried again on each tick, but reported once; Play may have set forced already.
        if (!forced) {
            problems.push_back("\"" + WindowText(hwnd) + "\" was still open after " +
                std::to_string(msWindowBound / 1000) + " s and was ended");
            forced = true;
        }
        EndDialog(hwnd, IDCANCEL);
        return;
    }
    if (IsModuleDialog(hwnd))
        Play(hwnd);
    else
        Answer(hwnd);
}

// First sight of a window: what the user sees of it before doing anything.
void WindowDriver::Meet(HWND hwnd)
{
    hCurrent = hwnd;
    tickMet = GetTickCount();
    played = false;
    forced = false;
    if (IsModuleDialog(hwnd)) {
        SeenDialog seen;
        seen.caption = WindowText(hwnd);
        seen.prompt = WindowText(GetDlgItem(hwnd, idPrompt));
        seen.owner = GetWindow(hwnd, GW_OWNER);
        seen.entries = ListEntries(GetDlgItem(hwnd, idList));
        seen.okEnabledAtStart = IsWindowEnabled(GetDlgItem(hwnd, IDOK)) != FALSE;
        dialogs.push_back(seen);
        return;
    }
    SeenBox box;
    box.text = WindowText(GetDlgItem(hwnd, idBoxText));
    box.caption = WindowText(hwnd);
    box.owner = GetWindow(hwnd, GW_OWNER);
    const HICON hIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(hwnd, idBoxIcon, STM_GETICON, 0, 0));
    // Compared by handle, since system icons are shared; a box without an icon yields null, hence
    // false.
    box.errorIcon = hIcon && hIcon == LoadIconA(nullptr, IDI_ERROR);
    EnumChildWindows(hwnd, CollectButton, reinterpret_cast<LPARAM>(&box.buttons));
    std::sort(box.buttons.begin(), box.buttons.end());
    boxes.push_back(box);
}

void WindowDriver::Play(HWND hDlg)
{
    SeenDialog& seen = dialogs.back();
    const HWND hOk = GetDlgItem(hDlg, IDOK);
    if (iNext < script.size() && script[iNext].kind == Action::Hold) {
        // Zero means no Hold is running. Hold(200) begun at tick 1000 ends at 1200: at 1190 the
        // signed difference is -10 and the turn is skipped.
        if (!tickHoldEnds) tickHoldEnds = GetTickCount() + script[iNext].index;
        if (static_cast<LONG>(GetTickCount() - tickHoldEnds) < 0) return;
        tickHoldEnds = 0;
        ++iNext;
    }
    if (iNext >= script.size()) {
        if (!forced) problems.push_back("the script ended with the dialog open; it was cancelled");
        forced = true;
        PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Reads the effect of the previous action: posted input is retrieved ahead of WM_TIMER, so it
    // has been handled by now. The last action therefore gets no entry.
    if (played) seen.okEnabledAfter.push_back(IsWindowEnabled(hOk) != FALSE);
    played = true;
    const Action action = script[iNext++];
    const HWND hList = GetDlgItem(hDlg, idList);
    switch (action.kind) {
    case Action::ClickEntry:
    case Action::DoubleClickEntry: {
        RECT rc{};
        if (SendMessageA(hList, LB_GETITEMRECT, action.index, reinterpret_cast<LPARAM>(&rc)) == LB_ERR) {
            seen.refused.push_back("entry " + std::to_string(action.index) + " is not in the list");
            return;
        }
        PostClick(hList, Centre(rc), action.kind == Action::DoubleClickEntry);
        return;
    }
    case Action::ClickOk:
    case Action::ClickCancel: {
        const HWND hButton = action.kind == Action::ClickOk ? hOk : GetDlgItem(hDlg, IDCANCEL);
        // A click on a disabled window reaches nobody.
        if (!IsWindowEnabled(hButton)) {
            seen.refused.push_back(WindowText(hButton));
            return;
        }
        RECT rc{};
        GetClientRect(hButton, &rc);
        PostClick(hButton, Centre(rc), false);
        return;
    }
    case Action::Escape: {
        HWND hFocus = GetFocus();
        // Keys go to the focused control, as from a keyboard; with the focus outside the dialog,
        // the dialog itself gets them.
        if (!hFocus || (hFocus != hDlg && !IsChild(hDlg, hFocus))) hFocus = hDlg;
        PostMessageA(hFocus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageA(hFocus, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
        return;
    }
    case Action::CloseBox: PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0); return;
    case Action::Hold: return;
    }
}

// A message box: read when met, then its OK button pressed once.
void WindowDriver::Answer(HWND hBox)
{
    // Without this, each tick would click again while the box is closing.
    if (played) return;
    played = true;
    const HWND hOk = GetDlgItem(hBox, IDOK);
    // With no control under IDOK, Cancel's command stands in for the click; a box that stays open
    // is ended by the bound in Turn.
    if (!hOk) {
        PostMessageA(hBox, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    RECT rc{};
    GetClientRect(hOk, &rc);
    PostClick(hOk, Centre(rc), false);
}

HWND HostWindow()
{
    // Created on the first call and owned by that call's thread; later calls return the same
    // handle, even a null one.
    static HWND hwnd = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "AutosigHost";
        RegisterClassA(&wc);
        return CreateWindowExA(
            0, wc.lpszClassName, "Rules", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    }();
    return hwnd;
}

}  // namespace e2e
