/*
 * Checks where a Log sends its messages: to a capture in memory, to a rotating file and to stderr,
 * as chosen in LogOptions. Each test makes logs of its own, writes to them, then queries the
 * capture or reads the output back. Files are read once the log has been destroyed or flushed,
 * except where an error has to bring the lines to disk by itself.
 */
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

// Captures instead of printing, so a test can ask the log itself what was written.
LogOptions Quiet() {
    LogOptions options;
    options.terminal = false;
    options.capture = true;
    return options;
}

LogOptions QuietToFile(const std::filesystem::path& file) {
    LogOptions options = Quiet();
    options.file = file;
    return options;
}

TEST(LogTest, CaptureKeepsEachMessageWithItsLevel) {
    Log log(Quiet());
    log.Info("Loading scene Boot");
    log.Warning("Missing cue for Boot");
    log.Error("Scene Boot failed");
    log.Info("Coins: 12");

    const std::vector<LogEntry> captured = log.Captured();
    ASSERT_EQ(captured.size(), 4u);
    EXPECT_EQ(captured[1].level, LogLevel::Warning);
    EXPECT_EQ(captured[1].message, "Missing cue for Boot");
    EXPECT_EQ(captured[2].level, LogLevel::Error);

    // Count and Contains look for a part of the message, and letter case matters. Without a level
    // Count adds up all of them, here one message each, so 3.
    EXPECT_EQ(log.Count("Boot"), 3u);
    EXPECT_EQ(log.Count("Boot", LogLevel::Info), 1u);
    EXPECT_EQ(log.Count("Boot", LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count("Boot", LogLevel::Error), 1u);
    EXPECT_EQ(log.Count("Coins", LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains("Coins: 12"));
    EXPECT_FALSE(log.Contains("coins: 12"));

    log.ClearCapture();
    EXPECT_TRUE(log.Captured().empty());
    EXPECT_FALSE(log.Contains("Boot"));
}

// A player's run never reads the log back, so nothing may pile up in memory unless asked for.
TEST(LogTest, CaptureIsOffUnlessAskedFor) {
    LogOptions options;
    options.terminal = false;
    Log log(options);
    log.Error("not kept");
    EXPECT_TRUE(log.Captured().empty());
    EXPECT_EQ(log.Count("not kept"), 0u);
}

TEST(LogTest, FileGetsEveryLevelInFoldersItCreates) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "data" / "logs" / "quillmark.log";
    {
        // The end of the block destroys the log, so its lines are in the file before it is read.
        Log log(QuietToFile(file));
        log.Info("first message");
        log.Warning("second message");
        log.Error("third message");
        // A message is plain text, not a format string, so braces must not be taken for
        // placeholders.
        log.Info("braces {} and {:d} stay as written");
    }
    const std::string text = test::ReadFileBytes(file);
    EXPECT_NE(text.find("[info] first message"), std::string::npos) << text;
    EXPECT_NE(text.find("[warning] second message"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] third message"), std::string::npos) << text;
    EXPECT_NE(text.find("braces {} and {:d} stay as written"), std::string::npos) << text;
}

TEST(LogTest, ErrorReachesTheFileWithoutAnExplicitFlush) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "quillmark.log";
    Log log(QuietToFile(file));
    log.Info("before the failure");
    // The log is still open and Flush is not called. The error alone brings the file up to date,
    // the earlier Info line included, so what led to a failure is on disk if the program dies
    // right after it.
    log.Error("the failure");
    const std::string text = test::ReadFileBytes(file);
    EXPECT_NE(text.find("before the failure"), std::string::npos);
    EXPECT_NE(text.find("the failure"), std::string::npos);
}

TEST(LogTest, FileRotatesAndKeepsTheConfiguredNumberOfFiles) {
    test::TempDir dir;
    LogOptions options = QuietToFile(dir.path() / "quillmark.log");
    options.fileMaxBytes = 2000;
    // This counts the rotated files besides the current one, so 2 allows three files. The 200
    // lines of at least 87 characters come to over 17000 bytes against room for 6000, so the
    // oldest ones have to be dropped.
    options.fileCount = 2;
    {
        Log log(options);
        for (int i = 0; i < 200; ++i) {
            log.Info("line " + std::to_string(i) + " " + std::string(80, 'x'));
        }
    }
    for (const char* name : {"quillmark.log", "quillmark.1.log", "quillmark.2.log"}) {
        ASSERT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
        EXPECT_LE(std::filesystem::file_size(dir.path() / name), 2000u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "quillmark.3.log"));
    EXPECT_NE(test::ReadFileBytes(dir.path() / "quillmark.log").find("line 199 "), std::string::npos);
}

TEST(LogTest, UnusableFileIsReportedAndTheLogCarriesOn) {
    test::TempDir dir;
    std::ofstream(dir.path() / "plain") << "a file, not a folder";
    // A regular file stands where the folder should be, so the log file cannot be created. The
    // constructor does not throw: it reports the failure to the capture, which keeps working.
    Log log(QuietToFile(dir.path() / "plain" / "quillmark.log"));
    EXPECT_EQ(log.Count("Could not open the log file", LogLevel::Error), 1u);
    log.Info("still logging");
    EXPECT_TRUE(log.Contains("still logging"));
}

TEST(LogTest, TerminalShowsOnlyMessagesFromItsLevelUp) {
    LogOptions options;
    options.terminal = true;
    options.terminalLevel = LogLevel::Warning;
    // Capturing starts before the log exists and ends after it is destroyed, so the text holds all
    // it sent to stderr.
    testing::internal::CaptureStderr();
    {
        Log log(options);
        log.Info("quiet information");
        log.Warning("loud warning");
        log.Error("loud error");
        log.Flush();
    }
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("quiet information"), std::string::npos) << shown;
    EXPECT_NE(shown.find("loud warning"), std::string::npos) << shown;
    EXPECT_NE(shown.find("loud error"), std::string::npos) << shown;
}

TEST(LogTest, SeveralLogsCoexistWithTheirOwnSinks) {
    test::TempDir dir;
    // Both logs live at once and differ only in their file, so a sink or a capture shared between
    // them would show up as a foreign message.
    Log first(QuietToFile(dir.path() / "first.log"));
    Log second(QuietToFile(dir.path() / "second.log"));
    first.Info("only in the first");
    second.Info("only in the second");
    first.Flush();
    second.Flush();

    EXPECT_TRUE(first.Contains("only in the first"));
    EXPECT_FALSE(first.Contains("only in the second"));
    EXPECT_FALSE(second.Contains("only in the first"));
    const std::string firstText = test::ReadFileBytes(dir.path() / "first.log");
    EXPECT_NE(firstText.find("only in the first"), std::string::npos);
    EXPECT_EQ(firstText.find("only in the second"), std::string::npos);
}

TEST(LogTest, WritesFromManyThreadsAreAllKept) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "quillmark.log";
    constexpr int kThreads = 4;
    constexpr int kMessages = 500;
    {
        Log log(QuietToFile(file));
        std::vector<std::thread> threads;
        threads.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t) {
            // The log is shared by reference, but t is copied, since the loop changes it while the
            // threads run.
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kMessages; ++i) {
                    log.Write(i % 2 == 0 ? LogLevel::Info : LogLevel::Warning,
                              "worker " + std::to_string(t) + " message " + std::to_string(i));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // Four threads with 500 messages each give 2000, and the odd i are warnings, so 1000 of
        // those. The counting waits for the joins, when no writer is left.
        EXPECT_EQ(log.Count("worker "), static_cast<size_t>(kThreads * kMessages));
        EXPECT_EQ(log.Count("worker ", LogLevel::Warning), static_cast<size_t>(kThreads * kMessages / 2));
    }
    const std::string text = test::ReadFileBytes(file);
    // One newline for each message: a lost or broken line would change the count. The sum also
    // relies on no rotation happening on the way, as only this one file is read.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kThreads * kMessages);
}

}  // namespace
}  // namespace qm::engine
