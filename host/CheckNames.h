// check's finding for names that the store cannot take (StoreNames.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// One line, with its path and what to do, for every file and folder below root whose name has
// characters outside the store's code page: the store leaves it out, with all that a folder holds.
void CheckNames(const std::filesystem::path& root, std::vector<std::string>& findings);

}  // namespace host
