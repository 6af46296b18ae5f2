// The host program's commands. Each returns the process exit code, the same for every command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum ExitCode {
    kExitDone = 0,        // done; for check: nothing found
    kExitFailed = 1,      // the action failed (or was cancelled), or check found something
    kExitUsage = 2,       // the command line is wrong
    kExitCouldNotRun = 3  // the store or message is missing, unreadable or unwritable, or the store is busy
};

struct ConfigureOptions {
    std::string store;
    std::optional<int> choose;  // 1-based entry of the sorted list; unset: ask on the terminal
    std::string chooseAsGiven;  // the entry number as written, for the reason when it is past the list
};
int Configure(const ConfigureOptions& options);

struct FireOptions {
    std::string store;
    std::string folder;   // the rule's parameter
    std::string message;  // path of the target message
    bool dryRun = false;
    std::optional<uint32_t> at;  // the clock of the draw, in seconds since 1970
    double waitSeconds = 30;     // for another run that holds the store
};
int Fire(const FireOptions& options);

struct CheckOptions {
    std::string store;
};
int Check(const CheckOptions& options);

struct DemoOptions {
    std::string examples;        // the folder holding store/
    std::optional<uint32_t> at;  // the clock of the first fire; unset: the host's clock
    bool keep = false;           // leave the copy in place and say where
};
int Demo(const DemoOptions& options);

// Says "autosig-host: REASON (see autosig-host --help)" on standard error; returns kExitUsage.
int UsageError(const std::string& reason);

}  // namespace host
