/*
 * Puts a damaged or foreign file where Preferences keeps its SQLite store and checks that opening
 * it moves the file aside unchanged, logs an error and starts an empty, working store. The
 * parameterised test runs this course for each DamageCase, whose make function writes the file
 * before the store is opened. The companion tests cover a leftover write-ahead log, repeated
 * damage and a folder in the file's place.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

// The capture is what the tests search for the error about the moved file.
LogOptions Quiet() {
    LogOptions options;
    options.terminal = false;
    options.capture = true;
    return options;
}

std::string Garbage(size_t size) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng() & 0xff);
    }
    return bytes;
}

// A real store spanning many pages, closed so that everything sits in the main file.
void MakeRealStore(const std::filesystem::path& file) {
    Log log(Quiet());
    Preferences prefs(file, log);
    // The 400 values of 100 bytes make 40000 bytes of text alone, so cutting or overwriting part
    // of the file hits stored data. The store closes when prefs goes out of scope.
    for (int i = 0; i < 400; ++i) {
        prefs.SetString("key." + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    }
}

// Works on the file through SQLite directly, past Preferences, and creates it when absent. A
// failed ASSERT leaves only this function, not the test that called it.
void RunSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The name becomes part of the test's name, so it must have no spaces or punctuation.
struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

class PreferencesDamageTest : public testing::TestWithParam<DamageCase> {
  protected:
    test::TempDir _dir;
    // Built from _dir, which therefore has to be declared first.
    std::filesystem::path _file = _dir.path() / "preferences.sqlite3";
    Log _log{Quiet()};
};

TEST_P(PreferencesDamageTest, FileIsMovedAsideReportedAndReplacedByAFreshStore) {
    GetParam().make(_file);
    // Read before Preferences opens the file, because opening it moves these bytes to another
    // path.
    const std::string original = test::ReadFileBytes(_file);

    std::filesystem::path aside;
    {
        Preferences prefs(_file, _log);
        aside = prefs.MovedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(std::regex_match(aside.filename().string(),
                                     std::regex(R"(preferences\.sqlite3\.corrupt-\d{8}T\d{6}Z(-\d+)?)")))
            << aside;
        EXPECT_EQ(aside.parent_path(), _file.parent_path());
        EXPECT_EQ(test::ReadFileBytes(aside), original);

        const std::vector<LogEntry> captured = _log.Captured();
        EXPECT_TRUE(std::any_of(captured.begin(), captured.end(), [&](const LogEntry& e) {
            return e.level == LogLevel::Error && e.message.find(_file.string()) != std::string::npos &&
                   e.message.find(aside.string()) != std::string::npos;
        })) << "no error naming both paths";

        EXPECT_TRUE(prefs.Keys().empty());
        prefs.SetInt("Coins", 40);
        prefs.SetString("Name", "Ada");
    }
    // A second log, so the error from the first opening is not counted. The block above has closed
    // the store, so this opening sees only what was saved to disk.
    Log log(Quiet());
    const Preferences reopened(_file, log);
    EXPECT_TRUE(reopened.MovedAsidePath().empty());
    EXPECT_EQ(reopened.GetInt("Coins"), 40);
    EXPECT_EQ(reopened.GetString("Name"), "Ada");
    EXPECT_EQ(log.Count("", LogLevel::Error), 0u);
    EXPECT_EQ(test::ReadFileBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, PreferencesDamageTest,
    testing::Values(
        DamageCase{"GarbageBytes", [](const auto& file) { test::WriteFileBytes(file, Garbage(8192)); }},
        DamageCase{"Text", [](const auto& file) { test::WriteFileBytes(file, "Coins=12\nName=Ada\n"); }},
        DamageCase{"TruncatedDatabase",
                   [](const auto& file) {
                       MakeRealStore(file);
                       std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
                   }},
        DamageCase{"TruncatedHeader",
                   [](const auto& file) {
                       MakeRealStore(file);
                       // 60 bytes are fewer than the 100-byte header a SQLite database starts
                       // with.
                       std::filesystem::resize_file(file, 60);
                   }},
        DamageCase{"OverwrittenPages",
                   [](const auto& file) {
                       MakeRealStore(file);
                       std::string bytes = test::ReadFileBytes(file);
                       // The length and the first 4096 bytes, header included, stay as they were.
                       // The damage starts at offset 4096, so a look at the header alone would not
                       // find it.
                       const std::string junk = Garbage(4096);
                       bytes.replace(4096, junk.size(), junk);
                       test::WriteFileBytes(file, bytes);
                   }},
        DamageCase{"UnsupportedFormat",
                   [](const auto& file) {
                       MakeRealStore(file);
                       std::string bytes = test::ReadFileBytes(file);
                       bytes[19] = 3;  // a read version no reader understands
                       test::WriteFileBytes(file, bytes);
                   }},
        DamageCase{"UnwritableFormat",
                   [](const auto& file) {
                       // SQLite opens such a file as read-only, so a check that only reads would
                       // accept it and the first save would fail.
                       MakeRealStore(file);
                       std::string bytes = test::ReadFileBytes(file);
                       bytes[18] = 3;  // a write version no writer understands: readable, never writable
                       test::WriteFileBytes(file, bytes);
                   }},
        DamageCase{"OtherTableLayout",
                   [](const auto& file) { RunSql(file, "CREATE TABLE preferences (key TEXT, value);"); }},
        DamageCase{"ForeignDatabase",
                   [](const auto& file) {
                       // A healthy database, but one with other contents: it is moved aside rather
                       // than given a preferences table.
                       RunSql(file,
                              "CREATE TABLE scores (name TEXT, points INTEGER); "
                              "INSERT INTO scores VALUES ('Ada', 3);");
                   }},
        DamageCase{"ExtraTrigger",
                   [](const auto& file) {
                       // The table and its rows are in order, but the trigger would empty the
                       // table after an insert and so lose each saved value. An intact file is
                       // therefore not enough; what else the database defines counts too.
                       MakeRealStore(file);
                       RunSql(file,
                              "CREATE TRIGGER wipe AFTER INSERT ON preferences BEGIN "
                              "DELETE FROM preferences; END;");
                   }}),
    [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

TEST(PreferencesDamageCompanionTest, CompanionFilesMoveWithTheDamagedFile) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preferences.sqlite3";
    test::WriteFileBytes(file, Garbage(4096));
    const std::string wal = "not a write-ahead log";
    // SQLite finds a write-ahead log by its name beside the database. Left behind, this one would
    // be taken as belonging to the fresh store.
    test::WriteFileBytes(dir.path() / "preferences.sqlite3-wal", wal);

    Log log(Quiet());
    Preferences prefs(file, log);
    const std::filesystem::path aside = prefs.MovedAsidePath();
    ASSERT_FALSE(aside.empty());
    std::filesystem::path asideWal = aside;
    // Appends to the file name itself; the slash operator would add a folder level.
    asideWal += "-wal";
    EXPECT_EQ(test::ReadFileBytes(asideWal), wal);
    prefs.SetInt("Coins", 1);
    EXPECT_EQ(prefs.GetInt("Coins"), 1);
}

TEST(PreferencesDamageCompanionTest, EachDamagedFileGetsItsOwnName) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preferences.sqlite3";
    Log log(Quiet());
    std::vector<std::filesystem::path> asides;
    for (int i = 0; i < 3; ++i) {
        // The three openings may well fall in the same second, where a time stamp alone would give
        // the same name, so the optional number at the end has to tell them apart. The store
        // closes at the end of each round, and the next write replaces the fresh file.
        test::WriteFileBytes(file, "damaged " + std::to_string(i));
        const Preferences prefs(file, log);
        asides.push_back(prefs.MovedAsidePath());
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(test::ReadFileBytes(asides[static_cast<size_t>(i)]), "damaged " + std::to_string(i));
    }
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_NE(asides[1], asides[2]);
    EXPECT_NE(asides[0], asides[2]);
}

TEST(PreferencesDamageCompanionTest, AFolderInThePlaceOfTheFileIsMovedAside) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preferences.sqlite3";
    // The folder has content, to show that it is moved as a whole. A regular file takes its place
    // once the store is open.
    std::filesystem::create_directories(file / "inside");

    Log log(Quiet());
    Preferences prefs(file, log);
    ASSERT_FALSE(prefs.MovedAsidePath().empty());
    EXPECT_TRUE(std::filesystem::is_directory(prefs.MovedAsidePath() / "inside"));
    EXPECT_EQ(log.Count(prefs.MovedAsidePath().string(), LogLevel::Error), 1u);
    prefs.SetInt("Coins", 2);
    EXPECT_EQ(prefs.GetInt("Coins"), 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

}  // namespace
}  // namespace qm::engine
