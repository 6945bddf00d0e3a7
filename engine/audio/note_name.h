#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace qm::engine {

// Pitch names in scientific notation, tuned to A4 = 440 Hz in equal temperament.
class NoteName {
  public:
    // "A4" → 440, "C#5", "Db5", "E-1" (octave −1 … 9); nullopt for anything else.
    static std::optional<float> Frequency(std::string_view name);
    // "C4+E4+G4" → three frequencies; "rest" or "-" → an empty list; nullopt if any part is unknown.
    static std::optional<std::vector<float>> Chord(std::string_view names);
};

}  // namespace qm::engine
