// autosig-host: a stand-in for the mail client around the action, on a store kept on disk.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "HostUi.h"
#include "ProgramFiles.h"
#include "StoreNames.h"
#include "commit.h"
#include "version.h"

namespace {

// A macro and not a constant, because only string literals join at compile time: each help text
// below ends by placing it right after its last literal. The numbers have to agree with the
// host::kExit constants that the commands return.
#define EXIT_STATUS_TEXT \
    "Exit status, the same for every command:\n" \
    "  0  done (check: nothing found; notes alone)\n" \
    "  1  the action failed or was cancelled; check found something\n" \
    "  2  usage error: the command line is wrong (the reason is printed)\n" \
    "  3  could not run: the store or message is missing, cannot be read or written, or the store is busy\n" \
    "  0xC000013A  the Windows build, interrupted by Ctrl+C (after the same clean-up)\n"

// Printed for the general help only. Each command's synopsis stands here and again at the top of
// that command's own help, so a changed option has to be changed in both.
const char szUsage[] =
    "usage: autosig-host COMMAND ...\n"
    "  configure STORE [--choose N]   set the action up in a rule: shows the folder dialog, prints the\n"
    "                                 chosen folder name (the rule's parameter)\n"
    "  fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]\n"
    "                                 run the action on MESSAGE as a rule firing with parameter NAME\n"
    "  check STORE                    tell what in STORE would stop or surprise a rule\n"
    "  demo [--keep] [--examples DIR] [--at SECONDS]\n"
    "                                 run both on a copy of the sample store, the fires some seconds apart\n"
    "  --version                      print the version (autosig.dll's) and the commit it was built from\n"
    "Run 'autosig-host COMMAND --help' for one command.\n" EXIT_STATUS_TEXT;

// The version and the commit, as the download's notice names them.
const char szVersion[] = "autosig-host " AUTOSIG_VERSION_TEXT "\ncommit: " AUTOSIG_COMMIT_TEXT "\n";

// ConfigureCommand enforces the digits and the lower bound of 1 stated here; a number past the end
// of the list still passes its check and is dealt with later.
const char szConfigureHelp[] =
    "usage: autosig-host configure STORE [--choose N]\n"
    "Runs the action's Configure as the mail client does when the action is added to a rule. The\n"
    "dialog is shown on the terminal (standard error): the sorted list of signature sets, numbered.\n"
    "Type a number to choose it and press OK; a blank line cancels. --choose N picks entry N of the\n"
    "sorted list without asking (N in digits: 1, 2, ...), and shows the numbered list on standard\n"
    "error. The chosen name, the rule's parameter, is printed on standard output.\n" EXIT_STATUS_TEXT;

// The bounds are written out as text here and tested in FireCommand, 4294967295 through
// ParseSeconds and 86400 by a comparison of its own. A changed limit needs both places.
const char szFireHelp[] =
    "usage: autosig-host fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]\n"
    "Runs the action's Execute on MESSAGE (STORE/.../STEM.txt, STEM.html, STEM.msg or STEM) as a rule\n"
    "with the parameter NAME firing on it, then GetDisplayText for the parameter. Prints the parameter's\n"
    "display text, the signature chosen, the result and one sentence on what happened: which signature\n"
    "was appended, or why nothing was. Each error box goes to standard error as 'Error: <text>'. The\n"
    "message's files change only when the action saved it, and then atomically. Runs on one store take\n"
    "turns: a run waits for another that is changing a message.\n"
    "  --dry-run       print the new body instead of writing it\n"
    "  --at SECONDS    the clock of the random draw (seconds since 1970, 0 to 4294967295), so a run\n"
    "                  can be repeated\n"
    "  --wait SECONDS  how long to wait for another run that holds the store (0 to 86400, default 30)\n"
    "Numbers are whole and written in digits only.\n" EXIT_STATUS_TEXT;

const char szCheckHelp[] =
    "usage: autosig-host check STORE\n"
    "Tells, one line each with its path and what to do, what in STORE would stop or surprise a rule: no\n"
    "\"Signature\" folder at the top, or one without sets; a \"Signature\" folder below the top (never\n"
    "used); folders whose names differ only in letter case (only one is ever used); set names longer\n"
    "than 259 characters (the dialog leaves them out); empty sets; sets of more than 32768 signatures;\n"
    "signatures without a plain-text body; empty signatures (only the separator is appended); signatures\n"
    "that look like HTML (<html in any letter case, or <!doctype html) without an exact <html> or <HTML>\n"
    "in their first 200 bytes (their line feeds become \"<BR>\"); signatures that start with a UTF-8 byte\n"
    "order mark or are UTF-16 (a mark FF FE or FE FF, or a zero byte at every other position: the bytes\n"
    "go into the body as they are); read-only signatures (the action opens them for modification); files\n"
    "that cannot be read; files the store skips (extensions in capitals, symbolic links, messages\n"
    "directly in Signature or in a folder inside a set, .msg files with content, other files in\n"
    "Signature, names outside code page 1252); temporary files left by interrupted runs. A line with\n"
    "\"note:\" tells what works but may surprise: an HTML signature, whose tags a message with only a\n"
    "plain-text body gets as text; a plain signature with text an HTML view takes for markup (\"<\" before\n"
    "a letter, \"/\" or \"!\", \"&\" before a letter: an address in <...> disappears from an HTML body); notes\n"
    "alone leave the exit status 0. Reads the first 200 bytes of each signature (where the action looks\n"
    "for the marker) and no other body, and goes on past whatever it cannot read.\n" EXIT_STATUS_TEXT;

const char szDemoHelp[] =
    "usage: autosig-host demo [--keep] [--examples DIR] [--at SECONDS]\n"
    "Copies DIR/store (default: the sample store installed with the program) to a temporary folder,\n"
    "configures the first signature set, fires on each sample message and prints each body before and\n"
    "after. The draw is seeded from the clock, so the fires run at clock values 4 seconds apart, from\n"
    "the host's clock or from --at SECONDS (seconds since 1970, 0 to 4294967295, in digits), and each\n"
    "says its clock. The copy is removed at the end, also when the demo is interrupted (SIGINT,\n"
    "SIGTERM, SIGHUP, SIGPIPE), which then ends it by that signal; with --keep it stays and its place\n"
    "is printed.\n" EXIT_STATUS_TEXT;

// A whole number as the helps write it: decimal digits only (leading zeros allowed), no sign and
// no blank. A number too large for unsigned long long reads as its largest value.
bool ParseWhole(const std::string& text, unsigned long long& value)
{
    // strtoull by itself would skip leading blanks and accept a sign, even turning "-1" into a
    // huge number, so everything but digits is refused first. "007" passes and gives 7; an empty
    // text, "+5" and "5s" fail and leave value untouched.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would be mistaken for one from this text.
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    // Callers apply their own range to the result, so an overflowing number is refused or clamped
    // there and cannot wrap round to a small one.
    if (errno == ERANGE) value = ULLONG_MAX;
    return true;
}

// Takes what fits 32 unsigned bits and leaves seconds alone on failure. "4294967295" passes and
// "4294967296" is refused, as is a number of thirty digits, which ParseWhole hands over as
// ULLONG_MAX. The range is tested before the cast, which would otherwise turn 4294967296 into 0.
bool ParseSeconds(const std::string& text, uint32_t& seconds)
{
    unsigned long long v = 0;
    if (!ParseWhole(text, v) || v > 0xFFFFFFFFull) return false;
    seconds = static_cast<uint32_t>(v);
    return true;
}

// Shared by the --at of fire and of demo; it follows the rejected text, as in "--at 5s: not whole
// seconds since 1970 ...".
const char szNotClock[] = ": not whole seconds since 1970 (0 to 4294967295)";

int ConfigureCommand(const std::vector<std::string>& args)
{
    host::CommandLine line("configure", szConfigureHelp);
    // Kept as text until parsing is over: an absent option stays distinct from a given one, and an
    // error can quote exactly what was typed.
    std::optional<std::string> choose;
    line.Value("--choose", choose, "an entry number");
    host::ConfigureOptions options;
    int exitCode = host::kExitDone;
    // On false the command ends here, with the status that Parse left in exitCode.
    if (!line.Parse(args, {"STORE"}, {&options.store}, "takes one STORE", exitCode)) return exitCode;
    if (choose) {
        unsigned long long n = 0;
        // Zero is refused because entries count from 1, and because AnswerSelection on Windows
        // takes a value of zero or less as no choice and leaves the dialog waiting for a person.
        if (!ParseWhole(*choose, n) || n < 1)
            return line.Error("--choose " + *choose + ": not an entry number (1, 2, ...)");
        // Any larger number is past the list as well, and is told so.
        options.choose = static_cast<int>(std::min<unsigned long long>(n, INT_MAX));
        // Kept beside the clamped number, which may be one the user never wrote: "99999999999"
        // becomes 2147483647 in options.choose where int has 32 bits.
        options.chooseAsGiven = *choose;
    }
    return host::Configure(options);
}

// Fills FireOptions from the command line. The options are registered before Parse and their
// values checked after it, so host::Fire is reached only when all of them have passed.
int FireCommand(const std::vector<std::string>& args)
{
    host::CommandLine line("fire", szFireHelp);
    std::optional<std::string> folder, at, wait;
    host::FireOptions options;
    line.Value("--folder", folder, "a name");
    line.Flag("--dry-run", options.dryRun);
    line.Value("--at", at, "a number of seconds");
    line.Value("--wait", wait, "a number of seconds");
    int exitCode = host::kExitDone;
    // Names and targets pair up by position: the first argument goes to options.store, the second
    // to options.message.
    if (!line.Parse(args, {"STORE", "MESSAGE"}, {&options.store, &options.message}, "takes one STORE and one MESSAGE",
            exitCode))
        return exitCode;
    // The folder is required although it is written like an option, so its absence is tested here.
    // An empty value counts as given and therefore needs the separate test that follows.
    if (!folder) return line.Error("--folder NAME missing");
    if (folder->empty()) return line.Error("--folder needs a name");
    options.folder = *folder;
    // Serves --at and --wait in turn; each stores its value in options before the other can
    // overwrite it.
    uint32_t seconds = 0;
    if (at) {
        if (!ParseSeconds(*at, seconds)) return line.Error("--at " + *at + szNotClock);
        options.at = seconds;
    }
    if (wait) {
        // ParseSeconds allows the full 32-bit range, so the limit of one day comes on top: 86400
        // passes, 86401 does not. Without --wait, options.waitSeconds keeps its default.
        if (!ParseSeconds(*wait, seconds) || seconds > 86400)
            return line.Error("--wait " + *wait + ": not whole seconds (0 to 86400)");
        options.waitSeconds = seconds;
    }
    return host::Fire(options);
}

// The one command without an option of its own: the store goes straight to host::Check, whose
// result becomes the exit status.
int CheckCommand(const std::vector<std::string>& args)
{
    host::CommandLine line("check", szCheckHelp);
    host::CheckOptions options;
    int exitCode = host::kExitDone;
    if (!line.Parse(args, {"STORE"}, {&options.store}, "takes one STORE", exitCode)) return exitCode;
    return host::Check(options);
}

int DemoCommand(const std::vector<std::string>& args)
{
    host::CommandLine line("demo", szDemoHelp);
    std::optional<std::string> examples, at;
    host::DemoOptions options;
    line.Flag("--keep", options.keep);
    line.Value("--examples", examples, "a folder");
    line.Value("--at", at, "a number of seconds");
    int exitCode = host::kExitDone;
    // Both lists are empty because the demo has no positional arguments; its source folder comes
    // through --examples.
    if (!line.Parse(args, {}, {}, "takes options only", exitCode)) return exitCode;
    // Checked before the sample store is looked for, so a wrong number is a usage error even where
    // no samples are installed.
    if (at) {
        uint32_t seconds = 0;
        if (!ParseSeconds(*at, seconds)) return line.Error("--at " + *at + szNotClock);
        options.at = seconds;
    }
    if (examples) {
        // An empty value is not treated as an absent option: falling back to the installed samples
        // would hide, say, a shell variable that was never set.
        if (examples->empty()) return line.Error("--examples needs a folder");
        options.examples = *examples;
    } else {
        // Looked for only without --examples, so a program with no samples beside it can still run
        // the demo on a given folder.
        const std::filesystem::path found = host::FindExamples();
        if (found.empty()) {
            std::cerr << "autosig-host demo: no sample store beside the program (examples/store); give one with "
                         "--examples DIR\n";
            // Not a usage error: the command line was right, and it is the samples that are
            // missing.
            return host::kExitCouldNotRun;
        }
        options.examples = found.string();
    }
    return host::Demo(options);
}

// Ties the word typed to its function. The shared signature lets main call any of them alike: the
// arguments after the command's name go in, the exit status comes out.
struct Command {
    const char* szName;
    int (*run)(const std::vector<std::string>& args);
};
// Names are compared whole and with their case, so "Fire" and "conf" are unknown commands. A new
// command needs a row here and its lines in szUsage.
const Command kCommands[] = {
    {"configure", ConfigureCommand}, {"fire", FireCommand}, {"check", CheckCommand}, {"demo", DemoCommand}};

}  // namespace

int main(int argc, char** argv)
{
    // Comes before any output: the Windows C runtime would otherwise write each line feed as a
    // carriage return and a line feed.
    host::WriteOutputAsBytes();
    // Asks nothing of the platform: it answers however the program is set up.
    if (argc >= 2 && std::string(argv[1]) == "--version") {
        std::cout << szVersion;
        return host::kExitDone;
    }
    std::string why;
    // Every command needs the platform, so a failure ends the run here, with the reason from
    // StartPlatform. On Windows that happens when the MAPI32.DLL in use lacks the store API.
    if (!host::StartPlatform(why)) {
        std::cerr << "autosig-host: " << why << "\n";
        return host::kExitCouldNotRun;
    }
    host::ReadNamesInAnsiCodePage();
    // Has to precede the reading of argv[1], which is a null pointer when argc is 1; a std::string
    // must not be built from that.
    if (argc < 2) return host::UsageError("no command given");
    const std::string name = argv[1];
    // Only the first argument is looked at, so this is the general help; in "fire --help" the
    // option is passed on to FireCommand.
    if (name == "--help" || name == "-h" || name == "help") {
        std::cout << szUsage;
        return host::kExitDone;
    }
    std::string lost;
    // Stays ahead of the copy into args, so that a command receives only arguments that passed
    // this test; otherwise lost holds the text of the usage error.
    if (!host::ArgumentsInCodePage(argc, argv, lost)) return host::UsageError(lost);
    // Leaves out the program and the command: for "autosig-host check S" argc is 3 and args holds
    // just "S". With a command alone both ends of the range meet and args is empty; argc is at
    // least 2 here, so they cannot cross.
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (name == command.szName) return command.run(args);
    }
    return host::UsageError("unknown command \"" + name + "\"");
}
