/*
 * Pins down when two cue keys count as equal: their numbers must match and they must refer to the
 * same cue object. The parameterized test builds two keys from each table row through CueOf, then
 * compares them in both directions and by hash. A separate test covers the invalid key.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/audio/audio_cue_key.h"
#include "game/audio/audio_cue_so.h"

namespace qm::test {
namespace {

using game::AudioCueKey;

struct KeyCase {
    std::string name;
    int valueA;
    int cueA;  // 0: no cue, 1: cue A, 2: cue B
    int valueB;
    int cueB;
    bool equal;
};

class AudioCueKeyTest : public ::testing::TestWithParam<KeyCase> {
  protected:
    // Hands out the fixture's own cues, so rows naming the same number get the same object and not
    // merely an equal one.
    game::AudioCueSO* CueOf(int which) { return which == 1 ? &a : which == 2 ? &b : nullptr; }
    game::AudioCueSO a;
    game::AudioCueSO b;
};

TEST_P(AudioCueKeyTest, EqualWhenValuesMatchAndTheCueIsTheSameObject) {
    const KeyCase& c = GetParam();
    const AudioCueKey x(c.valueA, CueOf(c.cueA));
    const AudioCueKey y(c.valueB, CueOf(c.cueB));
    EXPECT_EQ(x == y, c.equal);
    EXPECT_EQ(x != y, !c.equal);
    EXPECT_EQ(x.Equals(y), c.equal);
    EXPECT_EQ(y == x, c.equal);
    // Unequal keys may share a hash, so nothing is asked of theirs.
    if (c.equal) {
        EXPECT_EQ(std::hash<AudioCueKey>{}(x), std::hash<AudioCueKey>{}(y));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, AudioCueKeyTest,
                         ::testing::Values(KeyCase{"SameValueSameCue", 3, 1, 3, 1, true},
                                           KeyCase{"SameValueOtherCue", 3, 1, 3, 2, false},
                                           KeyCase{"OtherValueSameCue", 3, 1, 4, 1, false},
                                           KeyCase{"CueAgainstNone", 3, 1, 3, 0, false},
                                           KeyCase{"BothWithoutCue", -1, 0, -1, 0, true}),
                         [](const auto& p) { return p.param.name; });

TEST(AudioCueKeyInvalidTest, InvalidIsMinusOneWithoutCue) {
    EXPECT_EQ(AudioCueKey::Invalid.Value, -1);
    EXPECT_EQ(AudioCueKey::Invalid.AudioCue.Get(), nullptr);
    EXPECT_EQ(AudioCueKey(-1, nullptr), AudioCueKey::Invalid);
    EXPECT_EQ(AudioCueKey(), AudioCueKey::Invalid);
    game::AudioCueSO cue;
    // The number -1 alone does not make a key invalid; with a cue attached it differs from
    // Invalid.
    EXPECT_NE(AudioCueKey(-1, &cue), AudioCueKey::Invalid);
}

}  // namespace
}  // namespace qm::test
