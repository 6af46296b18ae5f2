// autosig-e2e: the real autosig.dll under a real Win32, driven as the mail client and its user
// would drive it.
//
//   autosig-e2e.exe                 run every case
//   autosig-e2e.exe NAME            run the cases whose names contain NAME
//   autosig-e2e.exe --show-dialog   open the selection dialog on a few sets, click one, keep it
//                                   up for a few seconds (for a screen capture), then cancel
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ActionLiterals.h"
#include "Check.h"
#include "TestHost.h"
#include "WindowDriver.h"

namespace {

int ShowDialog()
{
    standin::World world;
    standin::Folder& root = world.AddSignatureRoot();
    for (const char* szSet : {"Personal", "Support team", "Sales", "Board", "Quotes"})
        root.AddFolder(szSet).AddMessage("s", std::string("-- ") + szSet);
    e2e::TestCallback callback(world);
    e2e::WindowDriver driver(e2e::ActionModule());
    ICustomAction* pAction = e2e::NewAction();
    if (!pAction) {
        std::printf("autosig.dll could not be loaded beside this program\n");
        return 1;
    }
    char sz1[cchNameMax + 1] = "", sz2[cchNameMax + 1] = "";
    driver.Script({e2e::ClickEntry(3), e2e::Hold(4000), e2e::ClickCancel()});
    const HRESULT hr = driver.Drive([&] { return pAction->Configure(&callback, sz1, cchNameMax, sz2, cchNameMax); });
    pAction->Release();
    for (const e2e::SeenDialog& seen : driver.dialogs)
        std::printf("shown: %s %s\n", seen.caption.c_str(), e2e::Text(seen.entries).c_str());
    for (const std::string& problem : driver.problems) std::printf("problem: %s\n", problem.c_str());
    std::printf("Configure returned %s\n", e2e::Hex(static_cast<uint32_t>(hr)).c_str());
    return driver.dialogs.size() == 1 && driver.problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // No dialog of the system's own for a crash or a missing disk: the run ends instead.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc > 1 && std::strcmp(argv[1], "--show-dialog") == 0) return ShowDialog();
    return e2e::RunCases(argc > 1 ? argv[1] : "");
}
