// autosig-check: check's findings on the user's own mail store, through the system's MAPI, read
// only. It imports nothing of MAPI32: it loads the system's MAPI32.DLL at run time and takes its
// functions by name, so it starts on a system without MAPI and says so. The walk and the findings
// are lint/'s, shared with autosig-host check.
#include <cstdio>
#include <cstring>
#include <string>

#include "HrNames.h"
#include "lint/MapiCheck.h"

namespace {

const char szUsage[] = "usage: autosig-check [--profile NAME]\n";

// The text is one literal, printed whole by --help. Its exit statuses are a contract with the code
// below: Usage gives 2, CouldNotRun 3, and main passes on the others from the check's result, so
// change both together.
const char szHelp[] =
    "usage: autosig-check [--profile NAME]\n"
    "Tells, one line each with its place and what to do, what in your default message store would stop\n"
    "or surprise a rule with the autosig action. Places are folders below the top of the store and\n"
    "subjects: Signature/Work/Kind regards. Logs on to the default mail profile (the system asks only\n"
    "when it must) or to the one --profile NAME names, reads the folders and, in Signature, the sets'\n"
    "messages and the first 200 bytes of each signature's plain-text body, and changes nothing: no\n"
    "folder or message is opened for modification and nothing is saved.\n"
    "It finds: no \"Signature\" folder at the top of the store, one without sets, or a second one that\n"
    "differs only in letter case; a \"Signature\" folder elsewhere (below the Inbox, say), which is never\n"
    "used; sets whose names differ only in letter case; set names longer than 259 characters; empty\n"
    "sets; sets of more than 32768 signatures; signatures without a plain-text body, empty ones, ones that\n"
    "look like HTML without an exact <html> or <HTML> in their first 200 bytes, ones that start with a\n"
    "UTF-8 byte order mark or are UTF-16; signatures you may not modify (the action opens them for\n"
    "modification); messages directly in Signature or in a folder inside a set, and such folders;\n"
    "whatever cannot be read. A line with \"note:\" tells what works but may surprise: an HTML signature,\n"
    "or a plain one with text an HTML view takes for markup (an address in <...> disappears from an HTML\n"
    "body); notes alone leave the exit status 0.\n"
    "Exit status:\n"
    "  0  nothing found (notes alone)\n"
    "  1  something found\n"
    "  2  usage error: the command line is wrong (the reason is printed)\n"
    "  3  could not run: no MAPI, no mail profile, the logon refused or cancelled, or the store cannot be\n"
    "     read (the reason is printed, with the MAPI error by name)\n";

// Like CouldNotRun, writes to stderr and returns the status for main to return, so stdout carries
// only findings or the help.
int Usage(const std::string& reason)
{
    std::fprintf(stderr, "autosig-check: %s (see autosig-check --help)\n", reason.c_str());
    return 2;
}

int CouldNotRun(const std::string& reason)
{
    std::fprintf(stderr, "autosig-check: %s\n", reason.c_str());
    return 3;
}

// A function of the loaded MAPI32.DLL by its name, as the system's exports it.
template <class F>
bool Bind(HMODULE hMapi, const char* szName, F*& pfn, std::string& missing)
{
    // F is deduced from the field passed in, so each pointer gets the type MapiFunctions declares
    // for it and nothing checks that against the DLL. The step through void* keeps the cast
    // between unrelated function types explicit.
    pfn = reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(hMapi, szName)));
    // Keeps the first name that fails: without MAPILogonEx and MAPIFreeBuffer, missing ends as
    // "MAPILogonEx". The caller can thus bind everything and test once.
    if (!pfn && missing.empty()) missing = szName;
    return pfn != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    bool fProfile = false;
    std::string profile;
    // A pass of its own, so that help wins over any usage error, wherever it stands: "--bogus
    // --help" prints the help and gives 0. Even "--profile --help" does, so that word cannot be a
    // profile name here.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(szHelp, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Ten characters are "--profile" and its equals sign. A shorter argument is compared whole
        // and does not match, and "--profiles" falls through to the unknown options.
        if (arg == "--profile" || arg.compare(0, 10, "--profile=") == 0) {
            if (fProfile) return Usage("--profile given twice");
            if (arg == "--profile") {
                if (i + 1 >= argc) return Usage("--profile needs a profile name");
                // Steps over the value, which would otherwise be read as an argument of its own on
                // the next round. A value may therefore start with "-".
                profile = argv[++i];
            } else {
                profile = arg.substr(10);
            }
            // Catches both "--profile=" and an empty argument after --profile.
            if (profile.empty()) return Usage("--profile needs a profile name");
            fProfile = true;
        } else if (arg.compare(0, 1, "-") == 0) {
            // Names the option without its value: "--colour=red" is reported as "--colour".
            // Without an equals sign, find gives npos and substr keeps the whole argument.
            return Usage("unknown option " + arg.substr(0, arg.find('=')));
        } else {
            // An empty argument also ends here, as it does not start with "-".
            return Usage("extra argument \"" + arg + "\" (autosig-check takes options only)");
        }
    }

    // The system's MAPI32.DLL: the mail client installs it, or the system's stub that hands on to
    // the mail client's own.
    const HMODULE hMapi = LoadLibraryA("MAPI32.DLL");
    if (!hMapi) {
        return CouldNotRun("MAPI32.DLL could not be loaded (error " + std::to_string(GetLastError()) +
            "): no MAPI mail client is installed");
    }
    lint::MapiFunctions mapi{};
    std::string missing;
    Bind(hMapi, "MAPIInitialize", mapi.pfnInitialize, missing);
    Bind(hMapi, "MAPILogonEx", mapi.pfnLogonEx, missing);
    Bind(hMapi, "MAPIUninitialize", mapi.pfnUninitialize, missing);
    Bind(hMapi, "MAPIFreeBuffer", mapi.pfnFreeBuffer, missing);
    // All four functions must be there before the check starts, since a missing one leaves a null
    // pointer in mapi. The module is not freed here, which keeps the pointers valid during the
    // check.
    if (!missing.empty())
        return CouldNotRun("the MAPI32.DLL loaded has no " + missing + ": it is not a mail client's MAPI");

    // Null, not an empty string, stands for a run without --profile.
    const lint::MapiCheckResult result = lint::CheckMapiStore(mapi, fProfile ? &profile : nullptr, host::HrName);
    for (const std::string& line : result.lines) std::printf("%s\n", line.c_str());
    // Findings go out before the reason on stderr, so they keep their order when both streams
    // share one destination. Lines gathered before a failure are printed too.
    std::fflush(stdout);
    if (result.exitCode == 3) return CouldNotRun(result.error);
    return result.exitCode;
}
