#pragma once

#include <filesystem>

#include "engine/reflect/content_error.h"

namespace qm::tools {

struct ValidationReport {
    // Every problem found, sorted by file and line; each file is relative to the content root.
    engine::ContentErrors errors;
    int scenes = 0;
    int templates = 0;
    int assets = 0;
    bool Ok() const { return errors.empty(); }
};

// Checks a content folder the way the game reads it: the scene list, every data asset under
// assets/, every template under templates/ and every scene under scenes/ (and in the scene list),
// through the engine's own readers, tree builder and asset database, and that every component of a
// scene that needs authored references (the level objectives) has them. The game's types must be
// registered first. Nothing of the content is activated: no hook of any scene object runs.
class ContentValidator {
  public:
    explicit ContentValidator(std::filesystem::path contentDir);

    ValidationReport Run() const;

  private:
    std::filesystem::path _contentDir;
};

}  // namespace qm::tools
