/*
 * Checks the order in which a group of audio clips hands out its clips in the sequential, random
 * and no-immediate-repeat modes, and what it remembers between picks. CueOfClips turns the
 * returned clip pointers into indexes, so expectations can be written as lists of numbers. Single
 * picks and whole-cue requests share one memory, and several tests depend on how many picks came
 * before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/platform/random.h"
#include "game/audio/audio_clips_group.h"
#include "game/audio/audio_cue_so.h"
#include "tests/game/audio/audio_fixture.h"

namespace qm::test {
namespace {

using game::SequenceMode;

// A cue (made outside an engine) over `count` empty clips, and the index of any clip it returns.
struct CueOfClips {
    explicit CueOfClips(int count, SequenceMode mode) {
        // The group is given plain pointers, while the clips are held by unique_ptr and keep their
        // addresses when the vector grows.
        for (int i = 0; i < count; ++i) {
            clips.push_back(std::make_unique<engine::AudioClip>());
            cue.audioClipsGroup.audioClips.emplace_back(clips.back().get());
        }
        cue.audioClipsGroup.sequenceMode = mode;
    }
    int IndexOf(const engine::AudioClip* clip) const {
        for (size_t i = 0; i < clips.size(); ++i) {
            if (clips[i].get() == clip) {
                return static_cast<int>(i);
            }
        }
        // -2 stands for a null or foreign clip. It differs from the -1 that the group reports when
        // nothing has been played, so the two cannot be confused.
        return -2;
    }
    int Next() { return IndexOf(cue.audioClipsGroup.GetNextClip(random)); }
    std::vector<int> Picks(int n) {
        std::vector<int> out;
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            out.push_back(Next());
        }
        return out;
    }
    std::vector<int> GetClips() {
        std::vector<int> out;
        // Passes the fixture's own generator, so the request does not need a running engine.
        for (const engine::AudioClip* clip : cue.GetClips(random)) {
            out.push_back(IndexOf(clip));
        }
        return out;
    }

    // Declared before the cue, so the clips are destroyed after it and its pointers stay valid for
    // its whole life.
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
    game::AudioCueSO cue;
    // The fixed seed makes each run pick the same clips, so the counts in the random tests do not
    // vary.
    engine::Random random{99};
};

class OneClipGroupTest : public ::testing::TestWithParam<SequenceMode> {};

TEST_P(OneClipGroupTest, ReturnsTheOnlyClipAndLeavesItsMemoryAlone) {
    CueOfClips c(1, GetParam());
    EXPECT_EQ(c.Picks(5), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(c.GetClips(), (std::vector<int>{0}));
    // Both values are still -1 after six picks: with one clip there is nothing to choose, and the
    // memory is not written.
    EXPECT_EQ(c.cue.audioClipsGroup.NextClipToPlay(), -1);
    EXPECT_EQ(c.cue.audioClipsGroup.LastClipPlayed(), -1);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, OneClipGroupTest,
                         ::testing::Values(SequenceMode::Random, SequenceMode::RandomNoImmediateRepeat,
                                           SequenceMode::Sequential));

TEST(AudioClipsGroupTest, SequentialThreeCountsUpAndWraps) {
    CueOfClips c(3, SequenceMode::Sequential);
    EXPECT_EQ(c.Picks(5), (std::vector<int>{0, 1, 2, 0, 1}));
    // After the picks 0, 1, 2, 0, 1 both values are 1. The next index is moved on at the start of
    // a pick, so between picks it still names the clip just returned.
    EXPECT_EQ(c.cue.audioClipsGroup.NextClipToPlay(), 1);
    EXPECT_EQ(c.cue.audioClipsGroup.LastClipPlayed(), 1);
}

TEST(AudioClipsGroupTest, SequentialCueYieldsEveryClipInOrderOnEveryRequest) {
    CueOfClips c(3, SequenceMode::Sequential);
    for (int request = 0; request < 3; ++request) {
        EXPECT_EQ(c.GetClips(), (std::vector<int>{0, 1, 2})) << "request " << request;
        // Three picks over three clips end on index 2, so the following request wraps and starts
        // at 0 again.
        EXPECT_EQ(c.cue.audioClipsGroup.NextClipToPlay(), 2) << "three picks per request";
    }
}

TEST(AudioClipsGroupTest, GetClipsAdvancesTheMemoryOnePickPerClip) {
    CueOfClips c(3, SequenceMode::Sequential);
    // This single pick takes clip 0, so the request after it yields 1, 2, 0 and the last pick
    // gives 1.
    c.Next();
    EXPECT_EQ(c.GetClips(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(c.Next(), 1) << "three picks later the sequence goes on where GetClips left it";
}

TEST(AudioClipsGroupTest, NoRepeatPairAlternatesStrictly) {
    CueOfClips c(2, SequenceMode::RandomNoImmediateRepeat);
    const std::vector<int> picks = c.Picks(40);
    // With two clips, ruling out the last one leaves only the other, so the random mode has to
    // alternate.
    for (size_t i = 1; i < picks.size(); ++i) {
        ASSERT_NE(picks[i], picks[i - 1]) << "pick " << i;
        ASSERT_TRUE(picks[i] == 0 || picks[i] == 1);
    }
    EXPECT_EQ(c.cue.audioClipsGroup.LastClipPlayed(), picks.back());
}

TEST(AudioClipsGroupTest, NoRepeatPairCueReturnsBothClipsInTheFirstOrderEveryTime) {
    CueOfClips c(2, SequenceMode::RandomNoImmediateRepeat);
    const std::vector<int> first = c.GetClips();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
    // Each request makes two picks, an even number, so strict alternation brings every request
    // back to the same first clip.
    for (int request = 0; request < 10; ++request) {
        EXPECT_EQ(c.GetClips(), first) << "request " << request;
    }
}

TEST(AudioClipsGroupTest, RandomPicksAreIndependentAndCoverEveryClip) {
    CueOfClips c(3, SequenceMode::Random);
    std::vector<int> seen(3, 0);
    int repeats = 0;
    // No index is -1, so the first pick does not count as a repeat.
    int last = -1;
    for (int pick : c.Picks(300)) {
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, 3);
        ++seen[static_cast<size_t>(pick)];
        repeats += pick == last ? 1 : 0;
        last = pick;
    }
    // An even spread would give about 100 picks per clip, and 50 leaves a wide margin.
    for (int count : seen) {
        EXPECT_GT(count, 50);
    }
    EXPECT_GT(repeats, 0) << "a random pick may equal the one before";
    EXPECT_EQ(c.GetClips().size(), 3u);
}

TEST(AudioClipsGroupTest, FirstPickOfARandomModeIsRandom) {
    std::vector<int> firsts(3, 0);
    // A new cue for each seed means that only first picks are counted. If they always started at
    // clip 0, the other two counts would stay at 0; an even spread gives about 20 each.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        CueOfClips c(3, SequenceMode::RandomNoImmediateRepeat);
        c.random.Seed(seed);
        ++firsts[static_cast<size_t>(c.Next())];
    }
    for (int count : firsts) {
        EXPECT_GT(count, 5);
    }
}

TEST(AudioClipsGroupTest, AnEmptyGroupYieldsNoClip) {
    CueOfClips c(0, SequenceMode::Sequential);
    // An empty group has to answer with null before it works out an index, as there is no valid
    // one.
    EXPECT_EQ(c.cue.audioClipsGroup.GetNextClip(c.random), nullptr);
    EXPECT_TRUE(c.GetClips().empty());
}

class EmptyCueTest : public AudioContentFixture {};

TEST_F(EmptyCueTest, GetClipsOnAnEmptyCueWarnsNamingIt) {
    // This test needs a booted engine because GetClips is called without a generator and the cue
    // is looked up by name.
    Boot(false);
    EXPECT_TRUE(Cue("Empty")->GetClips().empty());
    EXPECT_EQ(
        Log().Count("The AudioCue Empty has no audio clips; it plays silence.", engine::LogLevel::Warning),
        1u);
}

}  // namespace
}  // namespace qm::test
