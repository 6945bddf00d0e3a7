#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.h"

namespace qm::app {

// Where saved data and the log go: `given`, else $QUILLMARK_DATA_DIR, else $XDG_DATA_HOME/quillmark,
// else ~/.local/share/quillmark. Empty when none of them is known (no HOME).
std::filesystem::path ResolveDataDir(const std::optional<std::string>& given,
                                     const EnvironmentLookup& environment);

// Where the authored content is read from: `given`, else $QUILLMARK_CONTENT_DIR, else `builtIn`.
std::filesystem::path ResolveContentDir(const std::optional<std::string>& given,
                                        const EnvironmentLookup& environment,
                                        const std::filesystem::path& builtIn);

}  // namespace qm::app
