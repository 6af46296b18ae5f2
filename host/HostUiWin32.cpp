// The Windows host: the system's own dialog and message boxes. With a given choice the user is
// played by the window driver it shares with the end-to-end tests; without one the dialog waits for a person.
#include "HostUi.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "WindowDriver.h"
#include "standin/storeapi.h"

namespace host {

HMODULE ActionModule();

namespace {

std::vector<std::string> g_boxes;

void Keep(const e2e::WindowDriver& driver)
{
    for (const e2e::SeenBox& box : driver.boxes) g_boxes.push_back(box.caption + ": " + box.text);
}

}  // namespace

// The store lives in the preview's MAPI32.DLL, reached by its store API; any other MAPI32.DLL (Wine's
// own, taken without the override) lacks it.
bool StartPlatform(std::string& error)
{
    return standin::BindStoreApi(error);
}

void WriteOutputAsBytes()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void ResetPlatform()
{
    standin::Reset();
    g_boxes.clear();
}

HWND OwnerWindow()
{
    return e2e::HostWindow();
}

HRESULT AnswerSelection(
    const std::function<HRESULT()>& call, int choose, std::vector<std::string>& listed, std::string& error)
{
    if (choose <= 0) return call();
    e2e::WindowDriver driver(ActionModule());
    driver.Script({e2e::ClickEntry(choose - 1), e2e::ClickOk()});
    const HRESULT hr = driver.Drive(call);
    Keep(driver);
    if (!driver.dialogs.empty()) listed = driver.dialogs.back().entries;
    if (!driver.dialogs.empty() && static_cast<size_t>(choose) > driver.dialogs.back().entries.size()) {
        const size_t c = driver.dialogs.back().entries.size();
        error = "the list has " + std::to_string(c) + (c == 1 ? " entry" : " entries");
    }
    return hr;
}

HRESULT AnswerBoxes(const std::function<HRESULT()>& call)
{
    e2e::WindowDriver driver(ActionModule());
    const HRESULT hr = driver.Drive(call);
    Keep(driver);
    return hr;
}

std::vector<std::string> BoxesShown()
{
    return g_boxes;
}

}  // namespace host
