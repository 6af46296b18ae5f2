// autosig-host: a stand-in for the mail client around the action, on a store kept on disk.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

#ifndef AUTOSIG_EXAMPLES_DIR
#define AUTOSIG_EXAMPLES_DIR "examples"
#endif

namespace {

const char szUsage[] =
    "usage: autosig-host COMMAND ...\n"
    "  configure STORE [--choose N]   set the action up in a rule: shows the folder dialog, prints the\n"
    "                                 chosen folder name (the rule's parameter)\n"
    "  fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS]\n"
    "                                 run the action on MESSAGE as a rule firing with parameter NAME\n"
    "  check STORE                    tell what in STORE would surprise a user of the action\n"
    "  demo [--examples DIR] [--at SECONDS]\n"
    "                                 run both on a copy of the sample store\n"
    "Run 'autosig-host COMMAND --help' for one command.\n";

const char szConfigureHelp[] =
    "usage: autosig-host configure STORE [--choose N]\n"
    "Runs the action's Configure as the mail client does when the action is added to a rule. The\n"
    "dialog is shown on the terminal (standard error): the sorted list of signature sets, numbered.\n"
    "Type a number to choose it and press OK; a blank line cancels. --choose N picks entry N of the\n"
    "sorted list without asking. The chosen name, the rule's parameter, is printed on standard output.\n"
    "Exit status: 0 when a name was chosen, 1 when cancelled or on an error, 2 on a usage error.\n";

const char szFireHelp[] =
    "usage: autosig-host fire STORE --folder NAME MESSAGE [--dry-run] [--at SECONDS]\n"
    "Runs the action's Execute on MESSAGE (STORE/.../STEM.txt, STEM.html or STEM) as a rule with the\n"
    "parameter NAME firing on it, then GetDisplayText for the parameter. Prints the parameter's display\n"
    "text, the signature chosen and the result; each error box goes to standard error as\n"
    "'Error: <text>'. The message's files change only when the action saved it, and then atomically.\n"
    "  --dry-run     print the new body instead of writing it\n"
    "  --at SECONDS  the clock of the random draw (seconds since 1970), so a run can be repeated\n"
    "Exit status: 0 when the action succeeded, 1 when it failed or on an error, 2 on a usage error.\n";

const char szCheckHelp[] =
    "usage: autosig-host check STORE\n"
    "Tells, one line each with its path, what in STORE would surprise a user of the action: no\n"
    "\"Signature\" folder at the top; folders whose names differ only in letter case (only one is ever\n"
    "used); a set name longer than 259 characters; a signature without a plain-text body; an empty set;\n"
    "a set of more than 32768 signatures. Exit status: 0 when there is nothing to say, 1 otherwise.\n";

const char szDemoHelp[] =
    "usage: autosig-host demo [--examples DIR] [--at SECONDS]\n"
    "Copies DIR/store (default: the shipped examples) to a temporary folder, configures the first\n"
    "signature set, fires on each sample message, prints each body before and after, and says where\n"
    "the copy is.\n";

int UsageError(const std::string& reason)
{
    std::cerr << "autosig-host: " << reason << " (see autosig-host --help)\n";
    return 2;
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << szUsage;
        return 0;
    }

    if (command == "configure") {
        if (WantsHelp(args)) return std::cout << szConfigureHelp, 0;
        host::ConfigureOptions options;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--choose") {
                if (++i == args.size()) return UsageError("--choose needs a number");
                char* end = nullptr;
                const long n = std::strtol(args[i].c_str(), &end, 10);
                if (!end || *end || n < 1 || n > 1000000) return UsageError("--choose " + args[i] + ": not an entry number");
                options.choose = static_cast<int>(n);
            } else if (args[i].rfind("--", 0) == 0) {
                return UsageError("configure: unknown option " + args[i]);
            } else if (options.store.empty()) {
                options.store = args[i];
            } else {
                return UsageError("configure: one STORE only");
            }
        }
        if (options.store.empty()) return UsageError("configure: STORE missing (or empty)");
        return host::Configure(options);
    }

    if (command == "fire") {
        if (WantsHelp(args)) return std::cout << szFireHelp, 0;
        host::FireOptions options;
        std::vector<std::string> positional;
        bool fFolder = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--folder") {
                if (++i == args.size()) return UsageError("--folder needs a name");
                if (fFolder) return UsageError("fire: one --folder only");
                options.folder = args[i];
                fFolder = true;
            } else if (args[i] == "--dry-run") {
                options.dryRun = true;
            } else if (args[i] == "--at") {
                uint32_t seconds = 0;
                if (++i == args.size() || !ParseSeconds(args[i], seconds))
                    return UsageError("--at needs whole seconds since 1970 (0 to 4294967295)");
                options.at = seconds;
            } else if (args[i].rfind("--", 0) == 0) {
                return UsageError("fire: unknown option " + args[i]);
            } else {
                positional.push_back(args[i]);
            }
        }
        if (!fFolder) return UsageError("fire: --folder NAME missing");
        if (positional.size() != 2) return UsageError("fire: needs STORE and MESSAGE");
        if (positional[0].empty() || positional[1].empty()) return UsageError("fire: STORE and MESSAGE may not be empty");
        options.store = positional[0];
        options.message = positional[1];
        return host::Fire(options);
    }

    if (command == "check") {
        if (WantsHelp(args)) return std::cout << szCheckHelp, 0;
        if (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0)
            return UsageError("check: needs exactly one STORE");
        return host::Check(args[0]);
    }

    if (command == "demo") {
        if (WantsHelp(args)) return std::cout << szDemoHelp, 0;
        host::DemoOptions options;
        options.examples = AUTOSIG_EXAMPLES_DIR;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--examples") {
                if (++i == args.size()) return UsageError("--examples needs a folder");
                options.examples = args[i];
            } else if (args[i] == "--at") {
                uint32_t seconds = 0;
                if (++i == args.size() || !ParseSeconds(args[i], seconds))
                    return UsageError("--at needs whole seconds since 1970 (0 to 4294967295)");
                options.at = seconds;
            } else {
                return UsageError("demo: unknown argument " + args[i]);
            }
        }
        return host::Demo(options);
    }

    return UsageError("unknown command " + command);
}
