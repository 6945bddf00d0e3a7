#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/run_options.h"

namespace qm::app {

// Reads an environment variable; empty when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup SystemEnvironment();

struct CommandLineResult {
    // Set when the program should run.
    std::optional<RunOptions> options;
    // When it should not: 0 after --help, 2 for wrong arguments.
    int exitStatus = 0;
    // The help text (for standard output) or a one-line error (for standard error).
    std::string message;
};

// The `quillmark` command line. Every value is checked here, so the rest of the program trusts it.
class CommandLine {
  public:
    // `args` excludes the program name.
    static CommandLineResult Parse(const std::vector<std::string>& args,
                                   const EnvironmentLookup& environment);
};

}  // namespace qm::app
