#pragma once

#include <filesystem>
#include <ostream>

#include "app/run_options.h"

namespace qm::app {

// What `quillmark` does with checked options: the game in a window (or, where no window can be
// opened, the demo scenario with offscreen screenshots), a headless run, or a scenario. Exit
// statuses: 0 success, 1 the game could not start or a scenario step failed, 2 a request this build
// cannot serve or a malformed scenario.
class Program {
  public:
    static int Run(const RunOptions& options, std::ostream& out, std::ostream& err);

    // Where the demo keeps its own saved data (the player's stays untouched) and its screenshots.
    static std::filesystem::path DemoDataDir(const RunOptions& options);
    static std::filesystem::path DemoShotsDir(const RunOptions& options);

  private:
    static int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err);
    static int RunDemo(const RunOptions& options, std::ostream& out, std::ostream& err);
    // Relative screenshot paths of the scenario are taken from `shotsDir` (empty: the working folder).
    static int RunScenario(const RunOptions& options, const std::filesystem::path& shotsDir,
                           std::ostream& out, std::ostream& err);
};

}  // namespace qm::app
