// Plays the user in front of the system's own windows while a call into the module runs: a thread
// timer looks at the thread's dialogs on each turn of whichever modal loop is running, reads them
// the way a user sees them, and answers with input the controls themselves turn into
// notifications (mouse clicks on a list entry or a button, the Escape key, the close box).
// Dialogs from the module's resources follow the script; every other dialog is a message box,
// recorded and dismissed with its OK button. Every window is answered within a bound: one that
// stays open is ended and reported, so no call waits for ever.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// One thing the user does in the module's dialog; one is played per turn of its message loop.
struct Action {
    enum Kind { ClickEntry, DoubleClickEntry, ClickOk, ClickCancel, Escape, CloseBox, Hold } kind;
    int index = -1;  // list entry, in the list box's order; milliseconds for Hold
};
inline Action ClickEntry(int index)
{
    return {Action::ClickEntry, index};
}
inline Action DoubleClickEntry(int index)
{
    return {Action::DoubleClickEntry, index};
}
inline Action ClickOk()
{
    return {Action::ClickOk};
}
inline Action ClickCancel()
{
    return {Action::ClickCancel};
}
inline Action PressEscape()
{
    return {Action::Escape};
}
inline Action CloseBox()
{
    return {Action::CloseBox};
}
// Leaves the dialog as it is for a while (shorter than the bound on an open window).
inline Action Hold(int ms)
{
    return {Action::Hold, ms};
}

// A dialog of the module as the user met it.
struct SeenDialog {
    std::string caption;
    std::string prompt;  // the static text
    HWND owner = nullptr;
    std::vector<std::string> entries;  // the list box, top to bottom, once the dialog showed
    bool okEnabledAtStart = false;
    std::vector<bool> okEnabledAfter;  // after each action that another action followed
    std::vector<std::string> refused;  // clicks that met a disabled control and did nothing
};

// A message box as the user met it.
struct SeenBox {
    std::string text;
    std::string caption;
    HWND owner = nullptr;
    bool errorIcon = false;    // the system's error icon (MB_ICONERROR)
    std::vector<int> buttons;  // identifiers of the buttons shown
};

// The host's main window, which owns the selection dialog (created once, never shown).
HWND HostWindow();

class WindowDriver {
public:
    // Dialogs whose instance is hDialogModule follow the script.
    explicit WindowDriver(HMODULE hDialogModule);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    void Script(std::vector<Action> actions);

    // Runs call with the driver answering the thread's windows; returns what call returned.
    template <class Call>
    auto Drive(Call call)
    {
        Arm();
        auto result = call();
        Disarm();
        return result;
    }

    std::vector<SeenDialog> dialogs;
    std::vector<SeenBox> boxes;
    std::vector<std::string> problems;  // windows left open, actions never played

private:
    void Arm();
    void Disarm();
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    bool IsModuleDialog(HWND hwnd) const;
    void Turn();
    void Meet(HWND hwnd);
    void Play(HWND hDlg);
    void Answer(HWND hBox);

    HMODULE hModule;
    UINT_PTR idTimer = 0;
    std::vector<Action> script;
    size_t iNext = 0;
    HWND hCurrent = nullptr;  // the window being answered
    DWORD tickMet = 0;        // when it was met
    bool played = false;      // whether an action went to the current dialog
    bool forced = false;      // whether the current window had to be ended
    DWORD tickHoldEnds = 0;   // while a Hold runs: when it ends
};

}  // namespace e2e
