#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "game/register_types.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const qm::app::CommandLineResult command =
        qm::app::CommandLine::Parse(args, qm::app::SystemEnvironment());
    if (!command.options) {
        (command.exitStatus == 0 ? std::cout : std::cerr) << command.message << std::endl;
        return command.exitStatus;
    }
    qm::game::RegisterTypes();
    return qm::app::Program::Run(*command.options, std::cout, std::cerr);
}
