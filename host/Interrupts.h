// What an interrupting signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on Windows SIGINT and SIGTERM)
// does to a run. A fire removes the temporary file that a write-back is filling and ends as the
// signal would have. The demo has a whole folder to remove, which is no work for a signal
// handler: its handler only records the signal, and the demo removes its copy and then ends by
// that signal itself.
#pragma once

#include <filesystem>

#include <string>

namespace host {

// Installs the handlers of a fire: a signal removes the marked temporary file, if any, and then
// ends the program as the signal would have.
void RemoveTempFileOnSignals();

// Installs the handlers of the demo: a signal is only recorded (the temporary file of a
// write-back under way is still removed or renamed by the write-back itself).
void RecordInterrupts();
// The signal recorded since RecordInterrupts, or 0.
int RecordedInterrupt();
// Ends the program by the recorded signal, as it would have ended without a handler; returns only
// when none was recorded, with the signals back at their defaults, so that one coming later ends
// the program too.
void EndByRecordedInterrupt();

// Marks path as the temporary file being written (one at a time), or clears the mark (empty).
void MarkTempFile(const std::filesystem::path& path);
// Marks message as just replaced by its new copy, or clears the mark (empty): a run that a signal
// ends from now on says on standard error that the message has its signature, so that nobody
// fires again for want of the output. The demo clears it once a fire has told its outcome.
void MarkReplaced(const std::filesystem::path& message);

// Holds the interrupting signals back while it lives, so that creating or renaming a temporary
// file and marking it happen together: a signal is handled before or after, never in between.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;
};

// What each system does for the above (InterruptsPosix.cpp, InterruptsWin32.cpp); only
// Interrupts.cpp calls it.
namespace interrupts {
// Sets handler (or SIG_DFL) for the interrupting signals; one that the caller ignores stays ignored.
void Install(void (*handler)(int));
// Called by a handler once it ran: where the system resets a signal to its default before each
// call, sets handler again.
void KeepHandler(int sig, void (*handler)(int));
// Removes the file at szPath, with only what a signal handler may call.
void RemoveInHandler(const std::filesystem::path::value_type* szPath);
// Writes cb bytes to standard error, with only what a signal handler may call.
void WriteInHandler(const char* pb, size_t cb);
// Ends the program as sig would have without a handler (on Windows, Ctrl+C ends it with
// STATUS_CONTROL_C_EXIT); called from a handler, or with the signals held back by a SignalBlock.
[[noreturn]] void EndBy(int sig);
}  // namespace interrupts

}  // namespace host
