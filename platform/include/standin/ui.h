// The stand-in's user interface: dialogs played by a scripted user, message boxes recorded and
// answered with OK, and the system clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/platform.h"

namespace standin::ui {

// What the scripted user does, one step at a time, while a dialog is open.
struct Step {
    enum Kind { Select, DoubleClick, Ok, Cancel, Escape, Close, Run } kind;
    int index = -1;                  // list entry, for Select and DoubleClick
    std::function<void(HWND)> run;   // for Run: anything, with the dialog's window
};
Step Select(int index);       // click entry index: LBN_SELCHANGE
Step DoubleClick(int index);  // LBN_SELCHANGE then LBN_DBLCLK, as a real list box sends them
Step Ok();                    // press OK; refused (and recorded) while OK is disabled
Step Cancel();                // press Cancel
Step Escape();                // the Escape key: IDCANCEL from the dialog manager
Step Close();                 // the close box: IDCANCEL from the dialog manager
Step Run(std::function<void(HWND)> fn);

// The steps of the next dialogs, consumed in order. A dialog still open when the steps run out
// is cancelled, and that is recorded as a problem.
void Script(std::vector<Step> steps);

// One dialog as the user saw it.
struct Dialog {
    HINSTANCE hInstance;
    uintptr_t templateId;
    HWND parent;
    LPARAM initParam;
    BOOL initResult;                   // what WM_INITDIALOG returned
    std::vector<std::string> entries;  // the list as it stood after WM_INITDIALOG, in list order
    bool okEnabledAtStart;
    std::vector<bool> okEnabledAfterStep;
    int refusedPresses;                // presses of a disabled OK
    INT_PTR result;                    // what DialogBoxParamA returned
};
const std::vector<Dialog>& Dialogs();

struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
const std::vector<Box>& Boxes();
std::vector<std::string> BoxTexts();

// Top-level windows. The owner of a dialog must be a live window or null: for any other the
// platform's DialogBoxParamA creates no dialog and returns 0. The host's main window is live again
// after every Reset; a test makes more with NewWindow and may destroy any of them. Open dialogs
// and their controls are live while they are open.
HWND HostWindow();  // 0x1001, the host callback's window unless a test sets another
HWND NewWindow();
void DestroyWindow(HWND hwnd);
bool IsLiveWindow(HWND hwnd);

// An instance handle whose resources hold dialog template 101; DialogBoxParamA on any other
// handle or template fails with -1, as the platform's does.
HINSTANCE ModuleInstance();

// The clock behind GetSystemTimeAsFileTime, in whole seconds since 1970; the real clock until set.
void SetClock(uint32_t seconds);

// Dialog template 101 as the stand-in builds it; a test proves it matches the module's resource.
struct ControlTemplate {
    DWORD id;
    std::string windowClass;
    std::string text;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
};
struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::string caption;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    std::string typeface;
    std::vector<ControlTemplate> controls;
};
const DialogTemplate& SelectionTemplate();

}  // namespace standin::ui
