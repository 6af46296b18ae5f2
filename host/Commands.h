// The host program's commands. Each returns the process exit code: 0 done, 1 failed or found
// something to report, 2 usage error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct ConfigureOptions {
    std::string store;
    std::optional<int> choose;  // 1-based entry of the sorted list; unset: ask on the terminal
};
int Configure(const ConfigureOptions& options);

struct FireOptions {
    std::string store;
    std::string folder;   // the rule's parameter
    std::string message;  // path of the target message
    bool dryRun = false;
    std::optional<uint32_t> at;  // the clock of the draw, in seconds since 1970
};
int Fire(const FireOptions& options);

int Check(const std::string& store);

struct DemoOptions {
    std::string examples;  // the folder holding store/
    std::optional<uint32_t> at;
};
int Demo(const DemoOptions& options);

}  // namespace host
