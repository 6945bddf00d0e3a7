/*
 * Checks the engine's random generator: a seed fixes the whole sequence, and float and integer
 * draws keep to their ranges. Draws runs one fixed mix of calls on a generator, so two generators
 * can be compared by the vectors they produce. The range tests start from fixed seeds, so a
 * failing draw comes up again on the next run; they also take equal, reversed and extreme ends.
 */
#include "engine/platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace qm::engine {
namespace {

// Mixes the three kinds of draw, so a fault in how one of them advances the state shows in the
// values after it. The generator moves on by 150 draws. Integers below 1000 convert to float
// exactly, which lets the vectors be compared with plain equality.
std::vector<float> Draws(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(random.Value());
        out.push_back(random.Range(-3.0f, 8.0f));
        out.push_back(static_cast<float>(random.Range(0, 1000)));
    }
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(42);
    Random b(42);
    Random other(43);
    EXPECT_EQ(a.SeedValue(), 42u);
    const std::vector<float> first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(other));

    // The generator is already 150 draws in; seeding again must discard that state and start the
    // sequence over.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first);
}

TEST(RandomTest, SystemSeedIsReportedSoARunCanBeRepeated) {
    Random system;
    Random another;
    EXPECT_NE(system.SeedValue(), another.SeedValue());
    Random replay(system.SeedValue());
    EXPECT_EQ(Draws(system), Draws(replay));
}

struct FloatRange {
    float min;
    float max;
};

class RandomFloatRangeTest : public testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRangeTest, StaysWithinBothEnds) {
    const auto [min, max] = GetParam();
    // The ends may come reversed: for {10, -10} low becomes -10 and high 10. Both ends are allowed
    // values, as {2, 2} can give nothing but 2.
    const float low = std::fmin(min, max);
    const float high = std::fmax(min, max);
    Random random(7);
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Range(min, max);
        ASSERT_GE(value, low);
        ASSERT_LE(value, high);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         testing::Values(FloatRange{0.0f, 1.0f}, FloatRange{-5.0f, 5.0f},
                                         FloatRange{2.0f, 2.0f}, FloatRange{10.0f, -10.0f},
                                         FloatRange{1.0f, std::nextafter(1.0f, 2.0f)},
                                         FloatRange{-1e30f, 1e30f}, FloatRange{1000.0f, 1000.5f}));

TEST(RandomTest, FloatRangeIsSpreadEvenly) {
    Random random(11);
    constexpr int kDraws = 40000;
    int buckets[4] = {};
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const float value = random.Range(0.0f, 4.0f);
        sum += value;
        // A draw of exactly 4.0 is allowed and would index past the array; std::min counts it in
        // the last bucket.
        buckets[std::min(static_cast<int>(value), 3)] += 1;
    }
    EXPECT_NEAR(sum / kDraws, 2.0, 0.05);
    for (const int count : buckets) {
        EXPECT_NEAR(count, kDraws / 4.0, kDraws / 40.0);
    }
}

TEST(RandomTest, ValueIsWithinZeroAndOne) {
    Random random(3);
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

struct IntRange {
    int min;
    int max;
    // Every value the range can give, when few enough to list; empty for wide ranges.
    std::set<int> all;
};

class RandomIntRangeTest : public testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, ExcludesTheUpperEnd) {
    const IntRange& range = GetParam();
    Random random(5);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int value = random.Range(range.min, range.max);
        // No value can satisfy both bounds when the range is empty or reversed. There the expected
        // set does the checking: {5, 3} must give only 5, its min.
        if (range.max > range.min) {
            ASSERT_GE(value, range.min);
            ASSERT_LT(value, range.max);
        }
        seen.insert(value);
    }
    // Set equality works both ways: no value outside the list, and none missed in 5000 draws.
    if (!range.all.empty()) {
        EXPECT_EQ(seen, range.all);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         testing::Values(IntRange{0, 3, {0, 1, 2}}, IntRange{-2, 2, {-2, -1, 0, 1}},
                                         IntRange{0, 1, {0}}, IntRange{5, 5, {5}}, IntRange{5, 3, {5}},
                                         IntRange{INT_MIN, INT_MAX, {}},
                                         IntRange{INT_MAX - 2, INT_MAX, {INT_MAX - 2, INT_MAX - 1}}));

}  // namespace
}  // namespace qm::engine
