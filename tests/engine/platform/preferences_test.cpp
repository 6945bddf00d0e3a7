/*
 * Checks the basic contract of the preferences store: values of three kinds round-trip, getters do
 * not convert between kinds, keys are exact byte strings, and writes and deletions last across
 * reopening. Store and ExpectStored take a variant and pick the matching setter or getter, so one
 * table of cases serves all kinds. Tests of persistence destroy one store before opening the next
 * on the same file, and both report to the fixture's log.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/log.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

using Value = std::variant<int, float, std::string>;

LogOptions Quiet() {
    LogOptions options;
    options.terminal = false;
    // Without capture, the tests could not count the errors reported.
    options.capture = true;
    return options;
}

class PreferencesTest : public testing::Test {
  protected:
    // Every call constructs a new store on the same file, so a second call sees what the first one
    // left on disk.
    std::unique_ptr<Preferences> Open() { return std::make_unique<Preferences>(_file, _log); }

    test::TempDir _dir;
    // No code here creates the "data" folder, so opening a store has to do it.
    std::filesystem::path _file = _dir.path() / "data" / "preferences.sqlite3";
    Log _log{Quiet()};
};

void Store(Preferences& prefs, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        prefs.SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        prefs.SetFloat(key, *f);
    } else {
        prefs.SetString(key, std::get<std::string>(value));
    }
}

// The fallbacks -7 and "fallback" occur in none of the cases, so a missing value or one of another
// kind cannot pass as stored. HasKey is checked as well, because the getters alone do not tell an
// absent key from a fallback.
void ExpectStored(const Preferences& prefs, const std::string& key, const Value& value) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_TRUE(prefs.HasKey(key));
    if (const int* i = std::get_if<int>(&value)) {
        EXPECT_EQ(prefs.GetInt(key, -7), *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        EXPECT_EQ(prefs.GetFloat(key, -7.0f), *f);
    } else {
        EXPECT_EQ(prefs.GetString(key, "fallback"), std::get<std::string>(value));
    }
}

// A value together with the text that ValueText must give for it.
struct StoredCase {
    std::string key;
    Value value;
    std::string text;
};

const std::vector<StoredCase>& RoundTripCases() {
    // Covers the limits of both number types and awkward strings. The float texts are the shortest
    // decimals that read back as the same float, such as 3.4028235e+38 for FLT_MAX. The string
    // with a zero byte is given its length of 3, since it would otherwise end after "a".
    static const std::vector<StoredCase> cases = {
        {"CurrentLevel", 12, "12"},
        {"Coins", -3, "-3"},
        {"Largest", INT_MAX, "2147483647"},
        {"Smallest", INT_MIN, "-2147483648"},
        {"MusicVolume", 0.5f, "0.5"},
        {"Sensitivity", -1.25f, "-1.25"},
        {"Huge", FLT_MAX, "3.4028235e+38"},
        {"Tiny", FLT_MIN, "1.1754944e-38"},
        {"PlayerName", std::string("Ada"), "Ada"},
        {"Empty", std::string(), ""},
        {"Unicode", std::string("Fahrschüler 駕駛"), "Fahrschüler 駕駛"},
        {"WithNul", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    return cases;
}

TEST_F(PreferencesTest, EachKindRoundTripsAndSurvivesReopening) {
    {
        auto prefs = Open();
        EXPECT_TRUE(prefs->MovedAsidePath().empty());
        for (const StoredCase& c : RoundTripCases()) {
            Store(*prefs, c.key, c.value);
        }
        // Read back in a second loop, after all writes, so a write that disturbed an earlier key
        // is noticed.
        for (const StoredCase& c : RoundTripCases()) {
            ExpectStored(*prefs, c.key, c.value);
        }
    }
    // The first store was destroyed with its scope, so these values must come from the file.
    auto prefs = Open();
    EXPECT_TRUE(prefs->MovedAsidePath().empty());
    for (const StoredCase& c : RoundTripCases()) {
        ExpectStored(*prefs, c.key, c.value);
        EXPECT_EQ(prefs->ValueText(c.key), c.text) << c.key;
    }
    EXPECT_EQ(_log.Count("", LogLevel::Error), 0u);
}

TEST_F(PreferencesTest, StoreFileUsesTheWriteAheadLog) {
    // The temporary store is destroyed at the end of this statement, so it is closed before the
    // file is read.
    Open()->SetInt("Coins", 1);
    const std::string header = test::ReadFileBytes(_file).substr(0, 20);
    // substr returns fewer bytes for a short file. Stopping here keeps the indexes 18 and 19 below
    // in range.
    ASSERT_EQ(header.size(), 20u);
    // Bytes 18 and 19 of an SQLite file are the write and read versions; 2 means WAL.
    EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(PreferencesTest, GettersGiveTheFallbackForAbsentKeysAndOtherKinds) {
    auto prefs = Open();
    prefs->SetInt("int", 5);
    prefs->SetFloat("float", 1.5f);
    prefs->SetString("string", "7");

    // A stored value is not converted: the int 5 is not read as 5.0, nor the string "7" further
    // down as 7. Each fallback differs from the stored value, so a conversion would show.
    EXPECT_EQ(prefs->GetFloat("int", 2.5f), 2.5f);
    EXPECT_EQ(prefs->GetString("int", "fb"), "fb");
    EXPECT_EQ(prefs->GetInt("float", 9), 9);
    EXPECT_EQ(prefs->GetString("float", "fb"), "fb");
    EXPECT_EQ(prefs->GetInt("string", 3), 3);
    EXPECT_EQ(prefs->GetFloat("string", 0.75f), 0.75f);

    EXPECT_EQ(prefs->GetInt("absent", 4), 4);
    EXPECT_EQ(prefs->GetFloat("absent", 4.5f), 4.5f);
    EXPECT_EQ(prefs->GetString("absent", "none"), "none");
    EXPECT_EQ(prefs->GetInt("absent"), 0);
    EXPECT_FALSE(prefs->HasKey("absent"));
    EXPECT_EQ(prefs->ValueText("absent"), std::nullopt);
}

TEST_F(PreferencesTest, WritingAnotherKindReplacesTheValue) {
    auto prefs = Open();
    prefs->SetInt("Setting", 1);
    prefs->SetString("Setting", "on");
    EXPECT_EQ(prefs->GetInt("Setting", -1), -1);
    EXPECT_EQ(prefs->GetString("Setting"), "on");
    prefs->SetFloat("Setting", 0.25f);
    EXPECT_EQ(prefs->GetString("Setting", "fb"), "fb");
    EXPECT_EQ(prefs->ValueText("Setting"), "0.25");
    // Three writes under one name leave one key, so a new kind replaces the entry instead of
    // adding a second.
    EXPECT_EQ(prefs->Keys(), std::vector<std::string>{"Setting"});
}

TEST_F(PreferencesTest, KeysAreCaseSensitive) {
    auto prefs = Open();
    prefs->SetInt("Coins", 1);
    prefs->SetInt("coins", 2);
    prefs->SetInt("COINS", 3);
    EXPECT_EQ(prefs->GetInt("Coins"), 1);
    EXPECT_EQ(prefs->GetInt("coins"), 2);
    EXPECT_EQ(prefs->GetInt("COINS"), 3);
    EXPECT_FALSE(prefs->HasKey("cOins"));
}

TEST_F(PreferencesTest, DeletingKeysLastsAcrossReopening) {
    {
        auto prefs = Open();
        prefs->SetInt("Coins", 100);
        prefs->SetString("Gender", "1");
        prefs->SetFloat("Volume", 0.5f);
        prefs->DeleteKey("Gender");
        // Deleting a key that was never stored must leave the others alone, which the check on
        // "Coins" shows.
        prefs->DeleteKey("NeverStored");
        EXPECT_FALSE(prefs->HasKey("Gender"));
        EXPECT_TRUE(prefs->HasKey("Coins"));
    }
    {
        auto prefs = Open();
        EXPECT_FALSE(prefs->HasKey("Gender"));
        EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"Coins", "Volume"}));
        // Checked twice: at once in this store, and again after reopening, where a deletion made
        // only in memory would bring the keys back.
        prefs->DeleteAll();
        EXPECT_TRUE(prefs->Keys().empty());
        EXPECT_FALSE(prefs->HasKey("Coins"));
    }
    auto prefs = Open();
    EXPECT_TRUE(prefs->Keys().empty());
    // An emptied store must still take new values.
    prefs->SetInt("Coins", 5);
    EXPECT_EQ(prefs->GetInt("Coins"), 5);
}

TEST_F(PreferencesTest, KeysAreListedSorted) {
    auto prefs = Open();
    const std::vector<std::string> keys = {"b", "Zebra", "a", "apple", "B", "_x", "10", "9"};
    for (const std::string& key : keys) {
        prefs->SetInt(key, 1);
    }
    std::vector<std::string> sorted = keys;
    // Strings compare byte by byte, so the expected order is "10", "9", "B", "Zebra", "_x", "a",
    // "apple", "b": digits by character and not by number, capitals before small letters.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(prefs->Keys(), sorted);
}

TEST_F(PreferencesTest, KeysThatLookLikeSqlAreStoredVerbatim) {
    // Each key would change meaning if it were pasted into a statement, read as a pattern or cut
    // at a zero byte. The explicit length of 10 keeps the part after the zero byte.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE preferences; --",
        "a' OR '1'='1",
        "%",
        "_",
        "key with spaces",
        "",
        std::string("nul\0inside", 10),
        "?1",
        "ключ",
    };
    {
        auto prefs = Open();
        // The index goes into the value, so two keys that got mixed up would show a wrong number.
        for (size_t i = 0; i < keys.size(); ++i) {
            prefs->SetString(keys[i], "value " + std::to_string(i));
        }
        // A LIKE pattern or a quote must never reach other keys.
        prefs->DeleteKey("%");
        EXPECT_TRUE(prefs->HasKey("_"));
        // True if the key with a zero byte had been cut short. The next check does the same for a
        // key cut at its quote.
        EXPECT_FALSE(prefs->HasKey("nul"));
        EXPECT_FALSE(prefs->HasKey("a"));
    }
    auto prefs = Open();
    EXPECT_TRUE(prefs->MovedAsidePath().empty());
    std::vector<std::string> expected;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "%") {
            EXPECT_FALSE(prefs->HasKey(keys[i]));
            continue;
        }
        expected.push_back(keys[i]);
        EXPECT_EQ(prefs->GetString(keys[i]), "value " + std::to_string(i)) << keys[i];
    }
    // The expected list leaves out "%" and is sorted in byte order, which puts the empty key
    // first.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(prefs->Keys(), expected);
}

TEST(PreferencesInMemoryTest, EmptyPathGivesAPrivateWorkingStore) {
    Log log(Quiet());
    // Both stores get an empty path and share the log, yet a key set in the first must not appear
    // in the second.
    Preferences first({}, log);
    Preferences second({}, log);
    first.SetInt("Coins", 3);
    first.SetString("Name", "Ada");
    EXPECT_EQ(first.GetInt("Coins"), 3);
    EXPECT_EQ(first.GetString("Name"), "Ada");
    EXPECT_FALSE(second.HasKey("Coins"));
    EXPECT_EQ(log.Count("", LogLevel::Error), 0u);
}

}  // namespace
}  // namespace qm::engine
