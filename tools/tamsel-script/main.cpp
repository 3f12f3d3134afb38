/*
 * Looks up the subcommand named by the first argument, hands it the arguments after that name and
 * returns its exit code. The table is filled by CommandRegistration objects that the command files
 * define at namespace scope, before main runs.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command.h"

namespace tamsel_script {
namespace {

struct Command {
    const char* usage;
    CommandFn run;
};

// A function-local static is built on first use, so registrations can run in whatever order the
// files are initialized.
std::map<std::string, Command>& Commands() {
    static std::map<std::string, Command> commands;
    return commands;
}

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const auto& [name, command] : Commands())
        std::fprintf(stderr, "  tamsel-script %s %s\n", name.c_str(), command.usage);
    return 2;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn run) {
    Commands()[name] = Command{usage, run};
}

}  // namespace tamsel_script

int main(int argc, char** argv) {
    using namespace tamsel_script;
    if (argc < 2) return Usage();
    auto found = Commands().find(argv[1]);
    if (found == Commands().end()) {
        std::fprintf(stderr, "tamsel-script: unknown command '%s'\n", argv[1]);
        return Usage();
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return found->second.run(args);
}
