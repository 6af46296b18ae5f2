/*
 * Walks the tree below root and calls finding once for each entry whose name StoreName refuses,
 * without descending into a refused folder, so its contents bring no findings of their own.
 */
#include "CheckNames.h"

#include <system_error>

#include "StoreNames.h"

namespace host {

namespace fs = std::filesystem;

void CheckNames(const fs::path& root, const std::function<void(const fs::path&, const std::string&)>& finding)
{
    std::error_code ec;
    // Folders that cannot be listed are check's other finding; the walk goes on past them.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string name;
        if (StoreName(it->path(), name)) continue;
        std::error_code ecKind;
        // is_directory follows links but the walk does not, so a link to a folder is not said to
        // hold anything.
        const bool fFolder = it->is_directory(ecKind) && !it->is_symlink(ecKind);
        finding(it->path(),
            std::string("its name has a character outside code page 1252, the store's, or is no valid UTF-8, so the "
                        "store leaves it out") + (fFolder ? " with all it holds" : "") + "; rename it");
        it.disable_recursion_pending();
    }
}

}  // namespace host
