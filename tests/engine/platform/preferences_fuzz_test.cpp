/*
 * Feeds 300 damaged copies of a real store file to the preferences opener and expects no problem
 * from any of them. RealStoreBytes builds the seed once, Mutator derives one variant per round
 * from it, and OpenPreferencesFromBytes opens the variant and reports the outcome. The test counts
 * how often the file was moved aside and how often it was accepted, and needs both at least once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "tests/support/file_bytes.h"
#include "tests/support/preferences_fuzz_target.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

std::vector<uint8_t> RealStoreBytes(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "seed.sqlite3";
    {
        LogOptions options;
        options.terminal = false;
        Log log(options);
        Preferences prefs(file, log);
        // The strings grow from 0 to 413 characters, so the file holds both short and long rows.
        for (int i = 0; i < 60; ++i) {
            prefs.SetInt("int." + std::to_string(i), i * 1000);
            prefs.SetFloat("float." + std::to_string(i), static_cast<float>(i) / 8.0f);
            prefs.SetString("string." + std::to_string(i), std::string(static_cast<size_t>(i) * 7, 'q'));
        }
        prefs.DeleteKey("int.3");
    }
    // The scope above has closed the store, so the bytes are read after its last write.
    const std::string bytes = test::ReadFileBytes(file);
    return {bytes.begin(), bytes.end()};
}

// Deterministic mutations of a real database, the kinds a crash, a bad disk or a meddling user make.
class Mutator {
  public:
    explicit Mutator(std::vector<uint8_t> seed) : _seed(std::move(seed)) {}

    std::vector<uint8_t> Make(int round, std::string& how) {
        // Starting from the untouched seed keeps the damage of earlier rounds from adding up.
        std::vector<uint8_t> bytes = _seed;
        switch (round % 6) {
            case 0: {
                const size_t flips = 1 + Below(8);
                for (size_t i = 0; i < flips; ++i) {
                    bytes[Below(bytes.size())] ^= static_cast<uint8_t>(1u << Below(8));
                }
                how = "flipped " + std::to_string(flips) + " bits";
                break;
            }
            case 1: {
                // The header and the first pages hold what every read depends on.
                const size_t at = Below(std::min<size_t>(bytes.size(), 200));
                bytes[at] = static_cast<uint8_t>(Below(256));
                how = "changed header byte " + std::to_string(at);
                break;
            }
            case 2: {
                // Below stays under its argument, so this cuts off at least one byte and may leave
                // an empty file.
                const size_t size = Below(bytes.size());
                bytes.resize(size);
                how = "truncated to " + std::to_string(size);
                break;
            }
            case 3: {
                const size_t at = Below(bytes.size());
                // Clamped to what is left: with 100 bytes after the offset, a drawn length of 350
                // overwrites 100.
                const size_t length = std::min(bytes.size() - at, 1 + Below(600));
                for (size_t i = at; i < at + length; ++i) {
                    bytes[i] = static_cast<uint8_t>(Below(256));
                }
                how = "overwrote " + std::to_string(length) + " bytes at " + std::to_string(at);
                break;
            }
            case 4: {
                const size_t page = 4096;
                // The division counts whole pages, so the offset is a multiple of 4096: a file of
                // 40960 bytes gives 0 to 36864. With less than one page the offset is 0, and the
                // end is clamped to the file size.
                const size_t at = Below(bytes.size() / page) * page;
                std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + page)), 0);
                how = "zeroed the page at " + std::to_string(at);
                break;
            }
            default: {
                bytes.resize(Below(size_t{3} * 4096));
                for (uint8_t& b : bytes) {
                    b = static_cast<uint8_t>(Below(256));
                }
                how = "random bytes, " + std::to_string(bytes.size()) + " long";
                break;
            }
        }
        return bytes;
    }

  private:
    // An argument of zero gives 0 instead of a division by zero.
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(_rng() % n); }

    std::vector<uint8_t> _seed;
    // The fixed seed repeats the same draws on every run. They depend on order: one more draw in
    // any kind of damage changes all later rounds.
    std::mt19937_64 _rng{20240611};
};

TEST(PreferencesFuzzTest, MutatedDatabasesAlwaysLeaveAUsableStore) {
    test::TempDir dir;
    Mutator mutator(RealStoreBytes(dir.path()));
    ASSERT_EQ(test::OpenPreferencesFromBytes(nullptr, 0, dir.path() / "store").problem, "");

    int movedAside = 0;
    int accepted = 0;
    // The round modulo 6 picks the kind of damage, so each kind gets 50 rounds.
    for (int round = 0; round < 300; ++round) {
        std::string how;
        const std::vector<uint8_t> bytes = mutator.Make(round, how);
        const test::PreferencesFuzzOutcome outcome =
            test::OpenPreferencesFromBytes(bytes.data(), bytes.size(), dir.path() / "store");
        EXPECT_EQ(outcome.problem, "") << "round " << round << ": " << how;
        (outcome.movedAside ? movedAside : accepted) += 1;
    }
    // Both paths must be exercised, or the mutations test nothing.
    EXPECT_GT(movedAside, 0);
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace qm::engine
