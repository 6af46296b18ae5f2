// The parser of one command's line, on CLI11: its options, each given at most once (a value as
// "--name value" or "--name=value"), and its other arguments in order. Every usage error is said
// the host's way, with its exact reason, and gives exit status 2; --help (-h) prints the
// command's help and gives 0.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace host {

class CommandLine {
public:
    CommandLine(const char* szCommand, const char* szHelp);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option with a value, set when given; szNeeds says what the value is ("a name") for the
    // error when it is missing.
    void Value(const char* szName, std::optional<std::string>& value, const char* szNeeds);
    void Flag(const char* szName, bool& set);

    // Parses args and takes the other arguments into values, one each, named by names ("STORE");
    // szTakes tells what the command takes, for an extra one ("takes one STORE"). False when the
    // line is done with (help printed, or a usage error said): exitCode holds the code then.
    bool Parse(const std::vector<std::string>& args, const std::vector<const char*>& names,
        const std::vector<std::string*>& values, const char* szTakes, int& exitCode);

    // Says "autosig-host: COMMAND: reason (see autosig-host --help)"; returns the usage exit code.
    int Error(const std::string& reason) const;

private:
    struct Option {
        std::string name;
        std::string needs;  // empty for a flag
        CLI::Option* option;
        std::string text;  // where CLI11 puts the value
        std::optional<std::string>* value;
        bool* set;
    };
    std::string command;
    const char* szHelpText;
    std::unique_ptr<CLI::App> app;
    std::deque<Option> options;  // a deque: CLI11 keeps the address of each text
    std::vector<std::string> arguments;
};

}  // namespace host
