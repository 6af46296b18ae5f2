#include "ProgramFiles.h"

#include <system_error>

#include "FileSystem.h"

namespace host {

std::filesystem::path FindExamples()
{
    const std::filesystem::path dir = ProgramDirectory();
    if (dir.empty()) return {};
    // Beside the program (build tree, unpacked package), or bin/ next to share/autosig/.
    for (const std::filesystem::path& candidate :
        {dir / "examples", dir.parent_path() / "share" / "autosig" / "examples"}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate / "store", ec)) return candidate;
    }
    return {};
}

}  // namespace host
