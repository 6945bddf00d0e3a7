#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qm::app {

class GameSession;

// Pictures of the playing level from straight above, with its course drawn over the scene: the
// solution path, the spawn point and heading, the bay, checkpoints, coins, fail, finish and sign
// zones. Each picture gets a section, with the level's objective line, in a README.md beside it,
// which is written afresh by the first picture a run puts into that folder. A level object drawn
// before in the same scene is not drawn again: its section points at the earlier picture.
class LevelOverview {
  public:
    explicit LevelOverview(GameSession& session) : _session(session) {}

    // Empty on success (with what was done in `done`), else why no picture was made.
    std::string Draw(const std::filesystem::path& file, std::string* done);

  private:
    struct Page {
        std::vector<std::string> sections;
        // "Scene:/Level1" → the picture's file name.
        std::map<std::string, std::string> drawn;
    };
    std::string WritePage(const std::filesystem::path& folder, const Page& page) const;

    GameSession& _session;
    std::map<std::filesystem::path, Page> _pages;
};

}  // namespace qm::app
