#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "Commands.h"

namespace host {

int UsageError(const std::string& reason)
{
    std::cerr << "autosig-host: " << reason << " (see autosig-host --help)\n";
    return kExitUsage;
}

CommandLine::CommandLine(const char* szCommand, const char* szHelp)
    : command(szCommand), szHelpText(szHelp), app(new CLI::App())
{
    app->set_help_flag("-h,--help");
    app->allow_extras();  // an unknown option is told the host's way below
    // Options are written --name in both builds: a path that starts with "/" is an argument, not a
    // Windows-style option.
    app->allow_windows_style_options(false);
    app->add_option("ARGUMENTS", arguments);
}

CommandLine::~CommandLine() = default;

void CommandLine::Value(const char* szName, std::optional<std::string>& value, const char* szNeeds)
{
    options.push_back(Option{szName, szNeeds, nullptr, {}, &value, nullptr});
    Option& o = options.back();
    // Every occurrence is kept, so that one given twice can be told.
    o.option = app->add_option(szName, o.text)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void CommandLine::Flag(const char* szName, bool& set)
{
    options.push_back(Option{szName, {}, nullptr, {}, nullptr, &set});
    options.back().option = app->add_flag(szName);
}

int CommandLine::Error(const std::string& reason) const
{
    return UsageError(command + ": " + reason);
}

bool CommandLine::Parse(const std::vector<std::string>& args, const std::vector<const char*>& names,
    const std::vector<std::string*>& values, const char* szTakes, int& exitCode)
{
    auto fail = [&](const std::string& reason) {
        exitCode = Error(reason);
        return false;
    };
    // --name=value is split here, so that it reads as --name value does: CLI11 would take the
    // next argument for an empty value, and would let a flag take one.
    std::vector<std::string> split;
    std::string wrong;     // the first such argument that is wrong; a help asked for still wins
    bool fOptions = true;  // until "--"
    for (const std::string& arg : args) {
        const size_t iEquals = arg.find('=');
        if (!fOptions || arg.compare(0, 2, "--") != 0 || iEquals == std::string::npos) {
            if (arg == "--") fOptions = false;
            split.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(0, iEquals);
        auto o = std::find_if(options.begin(), options.end(), [&](const Option& known) { return known.name == name; });
        if (o != options.end() && !o->needs.empty()) {
            split.push_back(name);
            split.push_back(arg.substr(iEquals + 1));
        } else if (wrong.empty()) {
            wrong = o != options.end() || name == "--help" ? name + " takes no value" : "unknown option " + name;
        }
    }
    if (!wrong.empty()) {
        const auto end = std::find(split.begin(), split.end(), std::string("--"));
        if (std::none_of(split.begin(), end, [](const std::string& arg) { return arg == "-h" || arg == "--help"; }))
            return fail(wrong);
    }
    std::vector<std::string> reversed(split.rbegin(), split.rend());  // CLI11 takes them from the back
    try {
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << szHelpText;
        exitCode = kExitDone;
        return false;
    } catch (const CLI::ArgumentMismatch& e) {
        // A value is missing only at the end of the line: the last argument is its option.
        for (const Option& o : options) {
            if (!args.empty() && o.name == args.back() && !o.needs.empty()) return fail(o.name + " needs " + o.needs);
        }
        return fail(e.what());
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    for (const std::string& extra : app->remaining()) {
        if (extra != "--") return fail("unknown option " + extra);
    }
    for (Option& o : options) {
        if (o.option->count() > 1) return fail(o.name + " given twice");
        if (o.set) *o.set = o.option->count() == 1;
        if (o.value && o.option->count() == 1) *o.value = o.text;
    }
    if (arguments.size() > names.size())
        return fail("extra argument \"" + arguments[names.size()] + "\" (" + command + " " + szTakes + ")");
    if (arguments.size() < names.size()) {
        std::string missing;
        for (size_t i = arguments.size(); i < names.size(); ++i)
            missing += (missing.empty() ? "" : " and ") + std::string(names[i]);
        missing += " missing";
        if (!arguments.empty())
            missing += " (after " + std::string(names[arguments.size() - 1]) + " " + arguments.back() + ")";
        return fail(missing);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (arguments[i].empty()) return fail(std::string(names[i]) + " is empty");
        *values[i] = arguments[i];
    }
    return true;
}

}  // namespace host
