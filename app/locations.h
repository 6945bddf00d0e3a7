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

struct ContentLocation {
    std::filesystem::path dir;
    // Where the choice came from, for messages ("given by --content", "beside the executable").
    std::string from;
};

// Where the authored content is read from: `given`, else $QUILLMARK_CONTENT_DIR, else the installed
// layout's share folder beside `programDir` (which the build tree mirrors). `dir` is empty when the
// program's folder is unknown and nothing else is given.
ContentLocation ResolveContentDir(const std::optional<std::string>& given,
                                  const EnvironmentLookup& environment,
                                  const std::filesystem::path& programDir);

// The folder holding the running executable; empty when the system cannot say.
std::filesystem::path ProgramDir();

// Empty when `location` holds the game's content; otherwise the one-line reason, naming the folder.
std::string ContentProblem(const ContentLocation& location);

}  // namespace qm::app
