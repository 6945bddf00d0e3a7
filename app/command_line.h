#pragma once

#include <filesystem>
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
    // When it should not: 0 after --help or --version, 2 for wrong arguments.
    int exitStatus = 0;
    // The help text or version (for standard output), or the error (for standard error): one line,
    // followed by the help after an unknown option or argument.
    std::string message;
};

// The `quillmark` command line. Every value is checked here, so the rest of the program trusts it.
class CommandLine {
  public:
    // `args` excludes the program name; `programDir` is the executable's folder, where the installed
    // content is looked for.
    static CommandLineResult Parse(const std::vector<std::string>& args, const EnvironmentLookup& environment,
                                   const std::filesystem::path& programDir);
};

}  // namespace qm::app
