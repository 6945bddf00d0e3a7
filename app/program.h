#pragma once

#include <ostream>

#include "app/run_options.h"

namespace qm::app {

// What `quillmark` does with checked options: a headless run or a scenario. Exit statuses: 0 success,
// 1 the game could not start or a scenario step failed, 2 a request this build cannot serve or a
// malformed scenario.
class Program {
  public:
    static int Run(const RunOptions& options, std::ostream& out, std::ostream& err);

  private:
    static int RunScenario(const RunOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace qm::app
