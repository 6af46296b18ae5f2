// The temporary file that a write-back is filling, removed again if the program is interrupted
// (SIGINT, SIGTERM) before it has been renamed over its message.
#pragma once

#include <string>

namespace host {

// Installs the handlers: a signal removes the marked temporary file, if any, and then ends the
// program as the signal would have.
void RemoveTempFileOnSignals();

// Marks path as the temporary file being written (one at a time), or clears the mark (empty).
void MarkTempFile(const std::string& path);

// Holds SIGINT and SIGTERM back while it lives, so that creating or renaming a temporary file and
// marking it happen together: a signal is handled before or after, never in between.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;
};

}  // namespace host
