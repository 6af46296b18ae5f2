// The native host: the stand-in's windows, answered on the terminal or by a given choice.
#include <cstdlib>
#include <iostream>

#include "HostUi.h"
#include "StoreNames.h"
#include "resource.h"
#include "standin/user.h"

namespace host {

namespace {

std::string EntryText(HWND hDlg, LRESULT i)
{
    const LRESULT cch = SendDlgItemMessageA(hDlg, IDC_FOLDER_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (cch < 0) return std::string();
    std::string text(static_cast<size_t>(cch) + 1, '\0');
    SendDlgItemMessageA(hDlg, IDC_FOLDER_LIST, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(cch));
    return text;
}

// The dialog on the terminal (standard error, so standard output keeps only the result): the
// caption, the prompt and the sorted list, numbered. A number chooses and presses OK; a blank
// line or the end of the input cancels.
void AskOnTerminal(HWND hDlg)
{
    // The dialog open now is the one recorded last; its texts are those of its template, read
    // from the module's resources by the handle and the name the action passed.
    const standin::ui::Dialog& shown = standin::ui::Dialogs().back();
    const standin::ui::DialogTemplate tmpl =
        standin::ui::LoadDialogTemplate(shown.hInstance, reinterpret_cast<LPCSTR>(shown.templateId))
            .value_or(standin::ui::DialogTemplate{});
    std::cerr << tmpl.caption << "\n";
    for (const standin::ui::ControlTemplate& ctl : tmpl.controls) {
        if (ctl.windowClass == "Static") std::cerr << ctl.text << "\n";
    }
    const LRESULT cEntries = SendDlgItemMessageA(hDlg, IDC_FOLDER_LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < cEntries; ++i) std::cerr << "  " << (i + 1) << ". " << Printed(EntryText(hDlg, i)) << "\n";
    if (cEntries <= 0) std::cerr << "  (the list is empty: OK cannot be pressed)\n";
    for (;;) {
        std::cerr << "Number (a blank line cancels): " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line) || line.find_first_not_of(" \t\r") == std::string::npos) {
            standin::ui::Script({standin::ui::Cancel()});
            return;
        }
        const size_t first = line.find_first_not_of(" \t\r");
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        char* end = nullptr;
        const long n = std::strtol(line.c_str(), &end, 10);
        if (end && *end == '\0' && n >= 1 && n <= cEntries) {
            standin::ui::Script({standin::ui::Select(static_cast<int>(n - 1)), standin::ui::Ok()});
            return;
        }
        std::cerr << "Not a number of the list.\n";
    }
}

}  // namespace

bool StartPlatform(std::string&)
{
    return true;  // the stand-in is linked in
}

void WriteOutputAsBytes() {}  // a POSIX stream writes its bytes

void ResetPlatform()
{
    standin::Reset();
}

HWND OwnerWindow()
{
    return standin::ui::HostWindow();  // live in the stand-in, so its dialogs can be owned by it
}

HRESULT AnswerSelection(
    const std::function<HRESULT()>& call, int choose, std::vector<std::string>& listed, std::string& error)
{
    if (choose > 0) {
        standin::ui::Script({standin::ui::Run([&](HWND hDlg) {
            const LRESULT cEntries = SendDlgItemMessageA(hDlg, IDC_FOLDER_LIST, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < cEntries; ++i) listed.push_back(EntryText(hDlg, i));
            if (choose > cEntries) {
                error = "the list has " + std::to_string(cEntries) + (cEntries == 1 ? " entry" : " entries");
                standin::ui::Script({standin::ui::Cancel()});
            } else {
                standin::ui::Script({standin::ui::Select(choose - 1), standin::ui::Ok()});
            }
        })});
    } else {
        standin::ui::Script({standin::ui::Run(AskOnTerminal)});
    }
    return call();
}

HRESULT AnswerBoxes(const std::function<HRESULT()>& call)
{
    return call();  // the stand-in's boxes answer OK by themselves
}

std::vector<std::string> BoxesShown()
{
    std::vector<std::string> shown;
    for (const standin::ui::Box& box : standin::ui::Boxes()) shown.push_back(box.caption + ": " + box.text);
    return shown;
}

bool SetDrawClock(uint32_t seconds, std::string&)
{
    standin::ui::SetClock(seconds);
    return true;
}

}  // namespace host
