// autosig-host: a stand-in for the mail client around the action, on a store kept on disk.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "ProgramFiles.h"
#include "StoreNames.h"

namespace {

#define EXIT_STATUS_TEXT                                                                                    \
    "Exit status, the same for every command:\n"                                                           \
    "  0  done (check: nothing found)\n"                                                                   \
    "  1  the action failed or was cancelled; check found something\n"                                     \
    "  2  usage error: the command line is wrong (the reason is printed)\n"                                \
    "  3  could not run: the store or message is missing, cannot be read or written, or the store is busy\n"

const char szUsage[] =
    "usage: autosig-host COMMAND ...\n"
    "  configure STORE [--choose N]   set the action up in a rule: shows the folder dialog, prints the\n"
    "                                 chosen folder name (the rule's parameter)\n"
    "  fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]\n"
    "                                 run the action on MESSAGE as a rule firing with parameter NAME\n"
    "  check STORE                    tell what in STORE would stop or surprise a rule\n"
    "  demo [--examples DIR] [--at SECONDS] [--keep]\n"
    "                                 run both on a copy of the sample store\n"
    "Run 'autosig-host COMMAND --help' for one command.\n" EXIT_STATUS_TEXT;

const char szConfigureHelp[] =
    "usage: autosig-host configure STORE [--choose N]\n"
    "Runs the action's Configure as the mail client does when the action is added to a rule. The\n"
    "dialog is shown on the terminal (standard error): the sorted list of signature sets, numbered.\n"
    "Type a number to choose it and press OK; a blank line cancels. --choose N picks entry N of the\n"
    "sorted list without asking. The chosen name, the rule's parameter, is printed on standard output.\n" EXIT_STATUS_TEXT;

const char szFireHelp[] =
    "usage: autosig-host fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS] [--wait SECONDS]\n"
    "Runs the action's Execute on MESSAGE (STORE/.../STEM.txt, STEM.html, STEM.msg or STEM) as a rule\n"
    "with the parameter NAME firing on it, then GetDisplayText for the parameter. Prints the parameter's\n"
    "display text, the signature chosen, the result and one sentence on what happened: which signature\n"
    "was appended, or why nothing was. Each error box goes to standard error as 'Error: <text>'. The\n"
    "message's files change only when the action saved it, and then atomically. Runs on one store take\n"
    "turns: a run waits for another that is changing a message.\n"
    "  --dry-run       print the new body instead of writing it\n"
    "  --at SECONDS    the clock of the random draw (seconds since 1970), so a run can be repeated\n"
    "  --wait SECONDS  how long to wait for another run that holds the store (default 30)\n" EXIT_STATUS_TEXT;

const char szCheckHelp[] =
    "usage: autosig-host check STORE\n"
    "Tells, one line each with its path and what to do, what in STORE would stop or surprise a rule:\n"
    "no \"Signature\" folder at the top, or one without sets; folders whose names differ only in letter\n"
    "case (only one is ever used); set names longer than 259 characters (the dialog leaves them out);\n"
    "empty sets; sets of more than 32768 signatures; signatures without a plain-text body; read-only\n"
    "signatures (the action opens them for modification); files that cannot be read; files the store\n"
    "skips (extensions in capitals, symbolic links, messages directly in Signature or in a folder inside\n"
    "a set, .msg files with content, other files in Signature, names outside code page 1252); temporary\n"
    "files left by interrupted runs.\n"
    "Reads no body, and goes on past whatever it cannot read.\n" EXIT_STATUS_TEXT;

const char szDemoHelp[] =
    "usage: autosig-host demo [--examples DIR] [--at SECONDS] [--keep]\n"
    "Copies DIR/store (default: the sample store installed with the program) to a temporary folder,\n"
    "configures the first signature set, fires on each sample message and prints each body before and\n"
    "after. The copy is removed at the end; with --keep it stays and its place is printed.\n" EXIT_STATUS_TEXT;

int UsageError(const std::string& reason)
{
    std::cerr << "autosig-host: " << reason << " (see autosig-host --help)\n";
    return host::kExitUsage;
}

bool ParseSeconds(const std::string& text, uint32_t& seconds)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0 || v > 0xFFFFFFFFull) return false;
    seconds = static_cast<uint32_t>(v);
    return true;
}

bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

bool WantsHelp(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    host::ReadNamesInAnsiCodePage();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << szUsage;
        return host::kExitDone;
    }

    if (command == "configure") {
        if (WantsHelp(args)) return std::cout << szConfigureHelp, host::kExitDone;
        host::ConfigureOptions options;
        bool fStore = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--choose") {
                if (options.choose) return UsageError("configure: --choose given twice");
                if (++i == args.size()) return UsageError("configure: --choose needs an entry number");
                char* end = nullptr;
                const long n = std::strtol(args[i].c_str(), &end, 10);
                if (args[i].empty() || !end || *end || n < 1 || n > 1000000)
                    return UsageError("configure: --choose " + args[i] + ": not an entry number (1, 2, ...)");
                options.choose = static_cast<int>(n);
            } else if (IsOption(args[i])) {
                return UsageError("configure: unknown option " + args[i]);
            } else if (!fStore) {
                if (args[i].empty()) return UsageError("configure: STORE is empty");
                options.store = args[i];
                fStore = true;
            } else {
                return UsageError("configure: extra argument \"" + args[i] + "\" (configure takes one STORE)");
            }
        }
        if (!fStore) return UsageError("configure: STORE missing");
        return host::Configure(options);
    }

    if (command == "fire") {
        if (WantsHelp(args)) return std::cout << szFireHelp, host::kExitDone;
        host::FireOptions options;
        std::vector<std::string> positional;
        bool fFolder = false, fAt = false, fWait = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--folder") {
                if (fFolder) return UsageError("fire: --folder given twice");
                if (++i == args.size()) return UsageError("fire: --folder needs a name");
                options.folder = args[i];
                fFolder = true;
            } else if (args[i] == "--dry-run") {
                if (options.dryRun) return UsageError("fire: --dry-run given twice");
                options.dryRun = true;
            } else if (args[i] == "--at") {
                if (fAt) return UsageError("fire: --at given twice");
                uint32_t seconds = 0;
                if (++i == args.size()) return UsageError("fire: --at needs a number of seconds");
                if (!ParseSeconds(args[i], seconds))
                    return UsageError("fire: --at " + args[i] + ": not whole seconds since 1970 (0 to 4294967295)");
                options.at = seconds;
                fAt = true;
            } else if (args[i] == "--wait") {
                if (fWait) return UsageError("fire: --wait given twice");
                uint32_t seconds = 0;
                if (++i == args.size()) return UsageError("fire: --wait needs a number of seconds");
                if (!ParseSeconds(args[i], seconds) || seconds > 86400)
                    return UsageError("fire: --wait " + args[i] + ": not whole seconds (0 to 86400)");
                options.waitSeconds = seconds;
                fWait = true;
            } else if (IsOption(args[i])) {
                return UsageError("fire: unknown option " + args[i]);
            } else if (positional.size() == 2) {
                return UsageError("fire: extra argument \"" + args[i] + "\" (fire takes one STORE and one MESSAGE)");
            } else {
                positional.push_back(args[i]);
            }
        }
        if (positional.empty()) return UsageError("fire: STORE and MESSAGE missing");
        if (positional.size() == 1) return UsageError("fire: MESSAGE missing (after STORE " + positional[0] + ")");
        if (positional[0].empty()) return UsageError("fire: STORE is empty");
        if (positional[1].empty()) return UsageError("fire: MESSAGE is empty");
        if (!fFolder) return UsageError("fire: --folder NAME missing");
        options.store = positional[0];
        options.message = positional[1];
        return host::Fire(options);
    }

    if (command == "check") {
        if (WantsHelp(args)) return std::cout << szCheckHelp, host::kExitDone;
        std::string store;
        bool fStore = false;
        for (const std::string& a : args) {
            if (IsOption(a)) return UsageError("check: unknown option " + a);
            if (fStore) return UsageError("check: extra argument \"" + a + "\" (check takes one STORE)");
            if (a.empty()) return UsageError("check: STORE is empty");
            store = a;
            fStore = true;
        }
        if (!fStore) return UsageError("check: STORE missing");
        return host::Check(store);
    }

    if (command == "demo") {
        if (WantsHelp(args)) return std::cout << szDemoHelp, host::kExitDone;
        host::DemoOptions options;
        bool fExamples = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--examples") {
                if (fExamples) return UsageError("demo: --examples given twice");
                if (++i == args.size() || args[i].empty()) return UsageError("demo: --examples needs a folder");
                options.examples = args[i];
                fExamples = true;
            } else if (args[i] == "--at") {
                if (options.at) return UsageError("demo: --at given twice");
                uint32_t seconds = 0;
                if (++i == args.size()) return UsageError("demo: --at needs a number of seconds");
                if (!ParseSeconds(args[i], seconds))
                    return UsageError("demo: --at " + args[i] + ": not whole seconds since 1970 (0 to 4294967295)");
                options.at = seconds;
            } else if (args[i] == "--keep") {
                options.keep = true;
            } else if (IsOption(args[i])) {
                return UsageError("demo: unknown option " + args[i]);
            } else {
                return UsageError("demo: extra argument \"" + args[i] + "\" (demo takes options only)");
            }
        }
        if (!fExamples) {
            const std::filesystem::path found = host::FindExamples();
            if (found.empty()) {
                std::cerr << "autosig-host demo: no sample store beside the program (examples/store); give one with "
                             "--examples DIR\n";
                return host::kExitCouldNotRun;
            }
            options.examples = found.string();
        }
        return host::Demo(options);
    }

    return UsageError("unknown command \"" + command + "\"");
}
