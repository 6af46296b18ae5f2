// Where the program's own files are: the sample store beside the program (the build tree copies
// it there) or in the installed layout, wherever the program has been moved with them.
#pragma once

#include <filesystem>

namespace host {

// The folder holding the sample store/ of the demo; empty when none is found.
std::filesystem::path FindExamples();

}  // namespace host
