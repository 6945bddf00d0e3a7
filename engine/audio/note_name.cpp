/*
 * Turns pitch names into frequencies in hertz by way of a semitone count, and splits a chord on
 * '+' so that one malformed part rejects the whole chord.
 */
#include "engine/audio/note_name.h"

#include <cmath>

namespace qm::engine {

std::optional<float> NoteName::Frequency(std::string_view name) {
    if (name.size() < 2) {
        return std::nullopt;
    }
    static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = kSemitoneOfLetter[letter - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        // The semitone may leave 0 to 11 and still give the right pitch: "Cb4" becomes 60 - 1 =
        // 59, the same note as "B3".
        --semitone;
        ++at;
    }
    const std::string_view octaveText = name.substr(at);
    if (octaveText.empty() || octaveText.size() > 2) {
        return std::nullopt;
    }
    int octave = 0;
    if (octaveText == "-1") {
        octave = -1;
    } else if (octaveText.size() == 1 && octaveText[0] >= '0' && octaveText[0] <= '9') {
        octave = octaveText[0] - '0';
    } else {
        return std::nullopt;
    }
    // MIDI numbering: A4 is note 69.
    const int midi = (octave + 1) * 12 + semitone;
    // "Db5" gives (5 + 1) * 12 + 1 = 73, four semitones above A4, so about 554.4 Hz.
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

std::optional<std::vector<float>> NoteName::Chord(std::string_view names) {
    std::vector<float> out;
    if (names == "rest" || names == "-") {
        return out;
    }
    size_t start = 0;
    while (true) {
        const size_t plus = names.find('+', start);
        // An empty part, as after the plus in "C4+", reaches Frequency as an empty view and fails
        // there.
        const std::optional<float> f =
            Frequency(names.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (!f) {
            return std::nullopt;
        }
        out.push_back(*f);
        if (plus == std::string_view::npos) {
            return out;
        }
        start = plus + 1;
    }
}

}  // namespace qm::engine
