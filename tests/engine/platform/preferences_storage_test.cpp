/*
 * Checks that preferences survive storage that fails: injected faults, a database locked by
 * another connection, and a real small file system that is full or read-only. The tests share one
 * course: MakeProgress writes a known store and closes it, the trouble begins, a new store is
 * opened or written under it, and the trouble ends or outlasts the store. A fresh store on the
 * same file then shows what really reached the disk. Captured logs and the store's problem count
 * show what was reported.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

using test::StorageFault;

LogOptions Quiet() {
    LogOptions options;
    options.terminal = false;
    options.capture = true;  // the tests read what was reported
    return options;
}

// A store holding some progress, closed so that everything sits in the main file.
void MakeProgress(const std::filesystem::path& file) {
    // A log of its own keeps messages from this setup out of the counts that the tests make later.
    Log log(Quiet());
    Preferences prefs(file, log);
    prefs.SetInt("Fenwater_TotalCoins", 1200);
    prefs.SetInt("Parking_UnlockedLevels", 5);
    prefs.SetString("LastRewardTime", "2026-12-01T10:00:00.0000000+00:00");
}

// Directory iteration has no fixed order, so the names are sorted to give the same list for the
// same folder.
std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One row of the fault table. The name becomes the last part of the test's name, so it has to be
// unique and made of characters that GoogleTest accepts there.
struct FaultCase {
    const char* name;
    StorageFault fault;
    // Whether the progress already in the file can still be read while the fault lasts.
    bool readable;
};

class PreferencesStorageFaultTest : public testing::TestWithParam<FaultCase> {
  protected:
    test::TempDir _dir;
    // Built from _dir, so it must stay declared after it: members are initialized in order of
    // declaration.
    std::filesystem::path _file = _dir.path() / "preferences.sqlite3";
    test::FaultyStorage _storage;
};

// The store must keep the file where it is, keep the game's values, tell once, and save them all when
// the storage works again: nothing the player earned meanwhile is lost, nothing earned before either.
TEST_P(PreferencesStorageFaultTest, ProgressSurvivesUntilTheStorageWorksAgain) {
    const FaultCase& c = GetParam();
    MakeProgress(_file);
    // Taken while no store is open, as the baseline for the byte comparison made during the fault.
    const std::string original = test::ReadFileBytes(_file);

    Log log(Quiet());
    {
        // Set before the store is constructed, so that opening already meets the fault.
        _storage.Set(c.fault);
        Preferences prefs(_file, log);
        EXPECT_TRUE(prefs.MovedAsidePath().empty());
        EXPECT_EQ(log.Count("damaged", LogLevel::Error), 0u);
        // An unreadable file leaves the getters with their default of 0, although the file still
        // holds 1200 and 5.
        EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), c.readable ? 1200 : 0);
        EXPECT_EQ(prefs.GetInt("Parking_UnlockedLevels"), c.readable ? 5 : 0);

        prefs.SetInt("Fenwater_TotalCoins", 1350);
        // This key and the next are not in the file that MakeProgress wrote, so they test new
        // values, while the coin total above tests a changed one.
        prefs.SetInt("SignLearning_UnlockedLevels", 2);
        prefs.SetInt("QualityLevel", 1);
        EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), 1350);
        EXPECT_FALSE(prefs.AllSaved());
        EXPECT_FALSE(prefs.SaveProblem().empty());
        EXPECT_EQ(prefs.SaveProblemCount(), 1) << "told once, however many writes fail";
        EXPECT_EQ(log.Count("cannot be written", LogLevel::Error), 1u);
        EXPECT_FALSE(prefs.SaveNow());
        EXPECT_EQ(prefs.SaveProblemCount(), 1);

        // Finding the prefix at position 0 is a starts-with test. It lets side files such as
        // "preferences.sqlite3-wal" pass and catches both foreign names and a copy that was moved
        // aside.
        for (const std::string& name : FolderListing(_dir.path())) {
            EXPECT_EQ(name.rfind("preferences.sqlite3", 0), 0u) << name;
            EXPECT_EQ(name.find("corrupt"), std::string::npos) << "moved aside: " << name;
        }
        // Compares the whole file, so even a write that leaves the values alone would be noticed.
        EXPECT_EQ(test::ReadFileBytes(_file), original);

        // The same store object goes on after the fault, so SaveNow has to deliver values held
        // since the writes above failed.
        _storage.Set(StorageFault::None);
        EXPECT_TRUE(prefs.SaveNow());
        EXPECT_TRUE(prefs.AllSaved());
        EXPECT_TRUE(prefs.SaveProblem().empty());
        EXPECT_EQ(log.Count("saved to", LogLevel::Info), 1u);
        EXPECT_EQ(prefs.GetInt("Parking_UnlockedLevels"), 5) << "values the file held come back";
    }
    Log again(Quiet());
    const Preferences reopened(_file, again);
    // A total worked out from defaults (the file could not be read) must not replace the real one.
    EXPECT_EQ(reopened.GetInt("Fenwater_TotalCoins"), c.readable ? 1350 : 1200);
    EXPECT_EQ(reopened.GetInt("Parking_UnlockedLevels"), 5);
    // Keys the file never held are saved in both cases. With NothingOpens the result is therefore
    // 1200 coins from the file next to the 2 and 1 set during the fault.
    EXPECT_EQ(reopened.GetInt("SignLearning_UnlockedLevels"), 2);
    EXPECT_EQ(reopened.GetInt("QualityLevel"), 1);
    EXPECT_EQ(reopened.GetString("LastRewardTime"), "2026-12-01T10:00:00.0000000+00:00");
    EXPECT_EQ(again.Count("", LogLevel::Error), 0u);
}

// The fault outlasts the run: the file still holds the old progress, never an empty store.
TEST_P(PreferencesStorageFaultTest, AFaultThatOutlastsTheRunLeavesTheOldProgress) {
    const FaultCase& c = GetParam();
    MakeProgress(_file);
    const std::string original = test::ReadFileBytes(_file);
    Log log(Quiet());
    {
        _storage.Set(c.fault);
        Preferences prefs(_file, log);
        prefs.SetInt("Fenwater_TotalCoins", 1500);
    }
    // Counted after the scope has ended, so that anything reported by the destructor is included.
    // The log is declared outside that scope to outlive the store.
    EXPECT_EQ(log.Count("before closing", LogLevel::Error), 1u);
    EXPECT_EQ(test::ReadFileBytes(_file), original);
    // Must come before the second opening, which would otherwise meet the same fault and prove
    // nothing about the file.
    _storage.Set(StorageFault::None);
    Log again(Quiet());
    const Preferences reopened(_file, again);
    EXPECT_EQ(reopened.GetInt("Fenwater_TotalCoins"), 1200);
    EXPECT_EQ(reopened.GetInt("Parking_UnlockedLevels"), 5);
}

// Runs both parameterized tests for all six faults, twelve tests in all. NothingOpens is the one
// case where the old progress cannot be read. The lambda replaces the default numeric suffix with
// the case name.
INSTANTIATE_TEST_SUITE_P(Faults, PreferencesStorageFaultTest,
                         testing::Values(FaultCase{"DiskFull", StorageFault::DiskFull, true},
                                         FaultCase{"IoError", StorageFault::IoError, true},
                                         FaultCase{"ReadOnlyFileSystem", StorageFault::ReadOnlyFileSystem,
                                                   true},
                                         FaultCase{"ReadOnlyFolder", StorageFault::ReadOnlyFolder, true},
                                         FaultCase{"ReadOnlyFile", StorageFault::ReadOnlyFile, true},
                                         FaultCase{"NothingOpens", StorageFault::NothingOpens, false}),
                         [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

// A file that opens but cannot take a write is found while opening, before the game relies on it.
TEST(PreferencesStorageTest, AStoreThatCannotBeWrittenIsFoundAtOpen) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preferences.sqlite3";
    MakeProgress(file);
    test::FaultyStorage storage;
    // Set after MakeProgress, which needs working storage to create the file.
    storage.Set(StorageFault::ReadOnlyFile);
    Log log(Quiet());
    // The store is const and the test calls no setter, so the one problem counted below comes from
    // opening alone.
    const Preferences prefs(file, log);
    EXPECT_FALSE(prefs.SaveProblem().empty());
    EXPECT_EQ(prefs.SaveProblemCount(), 1);
    EXPECT_EQ(log.Count("cannot be written", LogLevel::Error), 1u);
    EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), 1200);
}

// Nothing exists and nothing can be created: the game runs on defaults and says why.
TEST(PreferencesStorageTest, AStoreThatCannotBeCreatedRunsInMemoryAndSaysSo) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "preferences.sqlite3";
    test::FaultyStorage storage;
    storage.Set(StorageFault::ReadOnlyFolder);
    Log log(Quiet());
    Preferences prefs(file, log);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(prefs.SaveProblemCount(), 1);
    // With no file behind it, the value is held in memory until SaveNow creates the store further
    // down.
    prefs.SetInt("Profile", 1);
    EXPECT_EQ(prefs.GetInt("Profile"), 1);
    storage.Set(StorageFault::None);
    EXPECT_TRUE(prefs.SaveNow());
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Plays the other program with a second SQLite connection to the same file. Hold and Release must
// be paired, and a test opens its store before calling Hold so that only later writes meet the
// lock.
class PreferencesLockTest : public testing::Test {
  protected:
    void SetUp() override {
        MakeProgress(_file);
        ASSERT_EQ(sqlite3_open(_file.c_str(), &_other), SQLITE_OK);
    }
    // Closing rolls back a transaction that is still open, so a test that stops early does not
    // leave the file locked. A null handle is accepted too.
    void TearDown() override { sqlite3_close(_other); }
    // In write-ahead log mode an exclusive transaction keeps other writers out but still lets
    // readers in.
    void Hold() { ASSERT_EQ(sqlite3_exec(_other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void Release() { ASSERT_EQ(sqlite3_exec(_other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); }

    test::TempDir _dir;
    std::filesystem::path _file = _dir.path() / "preferences.sqlite3";
    sqlite3* _other = nullptr;
    Log _log{Quiet()};
};

// Another program holding the file must neither hold up the frame loop nor cost a value.
TEST_F(PreferencesLockTest, WritesUnderALockAreHeldAndLandWhenItGoes) {
    {
        Preferences prefs(_file, _log);
        Hold();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) {
            // The last round writes 1200 + 10 * 19 = 1390, the total expected below and after
            // reopening.
            prefs.SetInt("Fenwater_TotalCoins", 1200 + 10 * i);
            prefs.KeepSaving();
        }
        // Twenty writes that each waited out a lock would take far longer than this.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), 1390);
        EXPECT_FALSE(prefs.AllSaved());
        EXPECT_EQ(prefs.SaveProblemCount(), 0) << "a short lock is not told to the player";
        Release();
        // Called after Release, so the held value can now be written. The scope then closes the
        // store before the file is read again.
        EXPECT_TRUE(prefs.SaveNow());
    }
    Log log(Quiet());
    EXPECT_EQ(Preferences(_file, log).GetInt("Fenwater_TotalCoins"), 1390);
}

// A lock still held at exit is waited for, briefly, so quitting does not drop what was written.
TEST_F(PreferencesLockTest, ALockReleasedSoonAfterQuittingStillGetsTheValues) {
    // Held by pointer so that the test decides when the destructor runs: at reset below, while the
    // lock is still held.
    auto prefs = std::make_unique<Preferences>(_file, _log);
    Hold();
    prefs->SetInt("Fenwater_TotalCoins", 2000);
    ASSERT_FALSE(prefs->AllSaved());
    // The other program lets go while the store is closing.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Release();
    });
    prefs.reset();
    // Joined before the file is opened again, so that the lock is surely gone. Destroying a thread
    // that was not joined would also end the program.
    releaser.join();
    Log log(Quiet());
    EXPECT_EQ(Preferences(_file, log).GetInt("Fenwater_TotalCoins"), 2000);
}

// A real full disk: a small file system of its own, filled up. Needs the right to mount one.
class PreferencesFullDiskTest : public testing::Test {
  protected:
    void SetUp() override {
        // Mounts 512 KiB of memory over the temporary folder. Without root rights, or when the
        // mount is refused, the test is skipped, and _mounted stays false so that TearDown does
        // not unmount anything.
        if (geteuid() != 0 || mount("tmpfs", _dir.path().c_str(), "tmpfs", 0, "size=512k") != 0) {
            GTEST_SKIP() << "cannot mount a small file system here";
        }
        _mounted = true;
    }
    void TearDown() override {
        if (_mounted) {
            // Runs before the fixture's members are destroyed, so the mount is gone when _dir is.
            // MNT_DETACH lets it succeed even if a file is still open.
            umount2(_dir.path().c_str(), MNT_DETACH);
        }
    }
    // Writes blocks of 4096 bytes until one fails. The flush after each block hands it to the file
    // system, so that a full disk shows up at once instead of staying hidden in the stream's
    // buffer.
    void FillTheDisk() {
        std::FILE* filler = std::fopen((_dir.path() / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    void FreeTheDisk() { std::filesystem::remove(_dir.path() / "filler"); }

    test::TempDir _dir;
    std::filesystem::path _file = _dir.path() / "preferences.sqlite3";
    bool _mounted = false;
};

TEST_F(PreferencesFullDiskTest, AFullDiskAtStartKeepsTheProgressAndSavesItOnceSpaceIsBack) {
    MakeProgress(_file);
    // The order matters: the progress must be on disk before the filler takes the remaining space.
    FillTheDisk();
    Log log(Quiet());
    {
        Preferences prefs(_file, log);
        EXPECT_TRUE(prefs.MovedAsidePath().empty());
        EXPECT_EQ(log.Count("damaged", LogLevel::Error), 0u);
        EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), 1200);
        // These values come to 40,000 characters, so saving them needs new space and not just room
        // left in existing pages.
        for (int i = 0; i < 200; ++i) {
            prefs.SetString("key." + std::to_string(i), std::string(200, 'v'));
        }
        prefs.SetInt("Fenwater_TotalCoins", 1350);
        EXPECT_FALSE(prefs.AllSaved());
        EXPECT_EQ(prefs.SaveProblemCount(), 1);
        FreeTheDisk();
        EXPECT_TRUE(prefs.SaveNow());
    }
    Log again(Quiet());
    const Preferences reopened(_file, again);
    EXPECT_EQ(reopened.GetInt("Fenwater_TotalCoins"), 1350);
    EXPECT_EQ(reopened.GetInt("Parking_UnlockedLevels"), 5);
    EXPECT_EQ(reopened.GetString("key.199"), std::string(200, 'v'));
}

TEST_F(PreferencesFullDiskTest, AReadOnlyMountIsReadAndNotCalledDamaged) {
    MakeProgress(_file);
    // The store is closed by now. Linux refuses to make a mount read-only while a file on it is
    // open for writing.
    ASSERT_EQ(mount(nullptr, _dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Log log(Quiet());
    {
        Preferences prefs(_file, log);
        EXPECT_TRUE(prefs.MovedAsidePath().empty());
        EXPECT_EQ(log.Count("damaged", LogLevel::Error), 0u);
        EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), 1200);
        EXPECT_EQ(prefs.SaveProblemCount(), 1);
        prefs.SetInt("Fenwater_TotalCoins", 1350);
        EXPECT_EQ(prefs.GetInt("Fenwater_TotalCoins"), 1350);
    }
    // The store has to be gone before the mount turns writable, or it could still save the 1350
    // that must not reach the file.
    ASSERT_EQ(mount(nullptr, _dir.path().c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    Log again(Quiet());
    EXPECT_EQ(Preferences(_file, again).GetInt("Fenwater_TotalCoins"), 1200) << "the old progress, untouched";
}

}  // namespace
}  // namespace qm::engine
