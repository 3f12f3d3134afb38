// tamsel-script: the script writer's tool.  Each subcommand lives in a file of its own and
// registers itself here, so the commands of the script language and of the XML reader
// stay apart.  Output is UTF-8; exit codes: 0 fine, 1 an error in the input, 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace tamsel_script {

// Runs one subcommand with the arguments that follow its name; returns the exit code.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn run);
};

}  // namespace tamsel_script
