// The user in front of a host over the stand-in: the scripted answers to the module's dialogs,
// the message boxes (recorded and answered with OK), the host's window, the module's instance and
// the clock of the draw. What a host program needs to play the user; the tests' own extras are in
// the test face's standin/ui.h. Cleared by standin::Reset() (standin/world.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standin/world.h"

namespace standin::ui {

// What the scripted user does, one step at a time, while a dialog is open.
struct Step {
    enum Kind { Select, DoubleClick, Ok, Cancel, Escape, Close, Run } kind;
    int index = -1;                 // list entry, for Select and DoubleClick
    std::function<void(HWND)> run;  // for Run: anything, with the dialog's window
};
Step Select(int index);  // click entry index: LBN_SELCHANGE
Step Ok();               // press OK; refused (and recorded) while OK is disabled
Step Cancel();           // press Cancel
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
    int refusedPresses;  // presses of a disabled OK
    INT_PTR result;      // what DialogBoxParamA returned
};
const std::vector<Dialog>& Dialogs();

struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
const std::vector<Box>& Boxes();

// The host's main window, live again after every Reset: the owner of a dialog must be a live
// window or null, or the platform's DialogBoxParamA creates no dialog and returns 0.
HWND HostWindow();  // 0x1001

// The instance handle of the module linked into this program. Its resources are the compiled
// resources the build links in with the stand-in; DialogBoxParamA finds its templates there, by
// this handle and the template's name, as the loader does, and fails with -1 for any other
// handle or a template the module does not hold, as the platform's does.
HINSTANCE ModuleInstance();

// The clock behind GetSystemTimeAsFileTime, in whole seconds since 1970; the real clock until set.
void SetClock(uint32_t seconds);

// A dialog template as DialogBoxParamA reads it from a module's resources (an extended
// template): the dialog, then its controls in tab order.
struct ControlTemplate {
    DWORD id;
    std::string windowClass;  // a predefined class by its name ("Button", "ListBox", ...)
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
// The template lpTemplateName (MAKEINTRESOURCE of its number, or its name) of module hInstance,
// as DialogBoxParamA would build it; empty when the module holds no such template.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE hInstance, LPCSTR lpTemplateName);

}  // namespace standin::ui
