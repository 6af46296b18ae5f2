// check's finding for names that the store cannot take (StoreNames.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace host {

// A finding, with its path and what to do, for every file and folder below root whose name has
// characters outside the store's code page: the store leaves it out, with all that a folder holds.
// The store's own listing never shows such names, so this is a walk of its own.
void CheckNames(const std::filesystem::path& root,
    const std::function<void(const std::filesystem::path&, const std::string&)>& finding);

}  // namespace host
