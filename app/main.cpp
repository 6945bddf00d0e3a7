/*
 * Parses the arguments, checks that the content folder is usable, registers the game's types and
 * hands over to the program. Each check that fails ends the process before the game is touched.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/locations.h"
#include "app/program.h"
#include "game/register_types.h"

int main(int argc, char** argv) {
    // Skips the program name; with an `argc` of 0 the range is empty rather than reversed.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const qm::app::CommandLineResult command =
        qm::app::CommandLine::Parse(args, qm::app::SystemEnvironment(), qm::app::ProgramDir());
    if (!command.options) {
        (command.exitStatus == 0 ? std::cout : std::cerr) << command.message << std::endl;
        return command.exitStatus;
    }
    const qm::app::RunOptions& options = *command.options;
    if (const std::string problem = qm::app::ContentProblem({options.contentDir, options.contentFrom});
        !problem.empty()) {
        std::cerr << problem << std::endl;
        return 2;
    }
    qm::game::RegisterTypes();
    return qm::app::Program::Run(options, std::cout, std::cerr);
}
