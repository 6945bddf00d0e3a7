/*
 * Checks which addresses an Application hands to its AddressOpener and what it logs about them,
 * then its store pages, clipboard and quality level. A recording opener stands behind the
 * application in these tests, so nothing is really opened. The xdg tests instead run the real
 * XdgAddressOpener against small shell scripts, or against none, by pointing PATH at a folder of
 * their own. Refusals, rerouting and failures are read back from the captured log.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

// Keeps messages off the terminal and in memory, where Count, Contains and Captured find them.
LogOptions Quiet() {
    LogOptions options;
    options.terminal = false;
    options.capture = true;
    return options;
}

// The member order matters. The application is given the log, so the log is built first.
// MakeOpener runs while app is being built and stores into opener; were opener declared after app,
// its nullptr initialiser would run later and wipe the pointer.
struct Recorded {
    Log log{Quiet()};
    RecordingAddressOpener* opener = nullptr;
    Application app;

    Recorded() : app(log, MakeOpener()) {}

    std::unique_ptr<AddressOpener> MakeOpener() {
        auto made = std::make_unique<RecordingAddressOpener>();
        // The application takes ownership; this plain pointer is only for looking at what was
        // recorded.
        opener = made.get();
        return made;
    }
};

struct AddressCase {
    const char* address;
    // What the opener receives; empty when the address must be refused.
    const char* opened;
};

class OpenAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(OpenAddressTest, OnlyWebAndMarketAddressesReachTheOpener) {
    const AddressCase& c = GetParam();
    Recorded r;
    r.app.SetStoreWebHost("https://store.example");
    const bool accepted = r.app.OpenAddress(c.address);
    if (std::string(c.opened).empty()) {
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(r.opener->opened.empty());
        EXPECT_TRUE(r.app.OpenedAddresses().empty());
        EXPECT_EQ(r.log.Count("Refused to open", LogLevel::Warning), 1u);
    } else {
        EXPECT_TRUE(accepted);
        EXPECT_EQ(r.opener->opened, std::vector<std::string>{c.opened});
        EXPECT_EQ(r.app.OpenedAddresses(), std::vector<std::string>{c.opened});
        EXPECT_EQ(r.log.Count("", LogLevel::Warning), 0u);
    }
}

// Accepted web addresses pass through letter for letter, whatever the case of the scheme. Market
// addresses are rebuilt from the id alone, so a referrer is dropped whether it stands before or
// after the id. The rest are refused: other or malformed schemes, a missing host or id, and spaces
// or control characters, even a newline at the very end.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenAddressTest,
    testing::Values(AddressCase{"https://example.com/privacy", "https://example.com/privacy"},
                    AddressCase{"http://example.com", "http://example.com"},
                    AddressCase{"HTTPS://Example.com/Path?q=1#top", "HTTPS://Example.com/Path?q=1#top"},
                    AddressCase{"HtTp://example.com/a%20b", "HtTp://example.com/a%20b"},
                    AddressCase{"market://details?id=com.example.game",
                                "https://store.example/store/apps/details?id=com.example.game"},
                    AddressCase{"MARKET://details?id=com.example.game&referrer=menu",
                                "https://store.example/store/apps/details?id=com.example.game"},
                    AddressCase{"market://details?referrer=menu&id=com.example.other",
                                "https://store.example/store/apps/details?id=com.example.other"},
                    AddressCase{"market:details?id=com.example.game",
                                "https://store.example/store/apps/details?id=com.example.game"},
                    AddressCase{"", ""}, AddressCase{"javascript:alert(1)", ""},
                    AddressCase{"JavaScript:alert(1)", ""}, AddressCase{"file:///etc/passwd", ""},
                    AddressCase{"ftp://example.com", ""}, AddressCase{"mailto:someone@example.com", ""},
                    AddressCase{"data:text/html,hello", ""}, AddressCase{"intent://details#Intent;end", ""},
                    AddressCase{"example.com", ""}, AddressCase{"://example.com", ""},
                    AddressCase{"-https://example.com", ""}, AddressCase{"1http://example.com", ""},
                    AddressCase{"https:", ""}, AddressCase{"https://", ""},
                    AddressCase{"https:///etc/passwd", ""}, AddressCase{"https:example.com", ""},
                    AddressCase{"https://exa mple.com", ""}, AddressCase{" https://example.com", ""},
                    AddressCase{"https://example.com/\n", ""}, AddressCase{"https://example.com/\t", ""},
                    AddressCase{"https://example.com/\x7f", ""}, AddressCase{"market://details", ""},
                    AddressCase{"market://details?id=", ""}, AddressCase{"market://search?q=driving", ""}));

// Where a store app handles market: addresses the address itself opens; elsewhere the store's web
// page for the same id does. The log says which.
TEST(ApplicationTest, MarketAddressOpensTheStoreAppOrElseItsWebPage) {
    struct Case {
        bool storeApp;
        const char* opened;
        const char* logged;
    };
    const Case cases[] = {
        {false, "https://store.example/store/apps/details?id=com.example.game", "has no handler here"},
        {true, "market://details?id=com.example.game", "opens in the store app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storeApp ? "with a store app" : "without a store app");
        Recorded r;
        if (c.storeApp) {
            // The recording opener claims no market handler by itself, so without this line the
            // address falls back to the web page. It has to be set before OpenAddress asks.
            r.opener->handledSchemes.push_back("market");
        }
        // The slash at the end must not double the one that starts the path, as the expected page
        // shows.
        r.app.SetStoreWebHost("https://store.example/");
        ASSERT_TRUE(r.app.OpenAddress("market://details?id=com.example.game"));
        EXPECT_EQ(r.opener->opened, std::vector<std::string>{c.opened});
        const std::vector<LogEntry> captured = r.log.Captured();
        ASSERT_EQ(captured.size(), 1u);
        EXPECT_EQ(captured[0].level, LogLevel::Info);
        EXPECT_NE(captured[0].message.find("market://details?id=com.example.game"), std::string::npos);
        EXPECT_NE(captured[0].message.find(c.logged), std::string::npos);
        if (!c.storeApp) {
            EXPECT_NE(captured[0].message.find(c.opened), std::string::npos);
        }
    }
}

TEST(ApplicationTest, StorePagesAreFormedOnTheConfiguredHost) {
    Recorded r;
    // Trailing slashes of the host are dropped, here two. The developer name is inserted as given,
    // with its plus sign kept.
    r.app.SetStoreWebHost("https://store.example//");
    EXPECT_EQ(r.app.StorePageAddress("com.example.game"),
              "https://store.example/store/apps/details?id=com.example.game");
    EXPECT_EQ(r.app.DeveloperPageAddress("Maker+Games"),
              "https://store.example/store/apps/dev?id=Maker+Games");
}

TEST(ApplicationTest, ClipboardKeepsTextInMemoryUntilASystemOneIsSet) {
    Recorded r;
    EXPECT_EQ(r.app.GetClipboard().Text(), std::nullopt);
    ASSERT_TRUE(r.app.GetClipboard().SetText("shared"));
    EXPECT_EQ(r.app.GetClipboard().Text(), "shared");
    // After null is set GetClipboard still returns a usable clipboard, but an empty one: the text
    // held before is gone.
    r.app.SetClipboard(nullptr);
    EXPECT_EQ(r.app.GetClipboard().Text(), std::nullopt);
}

TEST(ApplicationTest, ControlCharactersOfARefusedAddressAreEscapedInTheLog) {
    Recorded r;
    // ESC followed by [2J clears a terminal, so a raw copy in the log could wipe the screen of
    // whoever reads it. The byte must appear as the four characters \x1b, hence the doubled
    // backslash in the expected text.
    EXPECT_FALSE(r.app.OpenAddress("file:///x\x1b[2J"));
    EXPECT_TRUE(r.log.Contains("file:///x\\x1b[2J"));
}

TEST(ApplicationTest, AccepetedAddressesAccumulateInOrder) {
    Recorded r;
    r.app.OpenAddress("https://a.example");
    r.app.OpenAddress("javascript:void(0)");
    r.app.OpenAddress("http://b.example");
    EXPECT_EQ(r.app.OpenedAddresses(), (std::vector<std::string>{"https://a.example", "http://b.example"}));
}

// Points PATH at a folder of the test's own for as long as it lives.
class PathOverride {
  public:
    explicit PathOverride(const std::filesystem::path& dir) {
        // PATH belongs to the whole process, so the old value is kept for the destructor to put
        // back. A copy of this object would put it back a second time, hence no copying.
        if (const char* old = std::getenv("PATH")) {
            _old = old;
        }
        setenv("PATH", dir.c_str(), 1);
    }
    ~PathOverride() { setenv("PATH", _old.c_str(), 1); }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

  private:
    std::string _old;
};

// The started program may finish after Open has returned, so the file is polled for every 10 ms,
// up to 1000 times or about 10 s. Only its existence is checked, so the writer must make it appear
// complete.
std::string WaitForFile(const std::filesystem::path& path) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return test::ReadFileBytes(path);
}

TEST(XdgAddressOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    test::TempDir dir;
    const std::filesystem::path out = dir.path() / "arguments";
    const std::filesystem::path program = dir.path() / "xdg-open";
    // The script records the number of its arguments and the first of them. It writes a .part file
    // and renames it, so the waiting test cannot read half a file. It sets its own PATH because
    // the inherited one holds only the test folder, where there is no mv.
    std::ofstream(program) << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s|%s' \"$#\" \"$1\" > '"
                           << out.string() << ".part'\nmv '" << out.string() << ".part' '" << out.string()
                           << "'\n";
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    // A shell would split this at the ampersand and the semicolon, run touch and id, and redirect
    // into a file. One unchanged argument and no file named pwned show that no shell read it.
    const std::string address = "https://example.com/?a=1&b=$(touch pwned);`id`|x>y";
    {
        const PathOverride path(dir.path());
        XdgAddressOpener opener;
        ASSERT_TRUE(opener.Open(address));
    }
    EXPECT_EQ(WaitForFile(out), "1|" + address);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(XdgAddressOpenerTest, MissingProgramIsAFailureTheApplicationReports) {
    test::TempDir empty;
    const PathOverride path(empty.path());
    Log log(Quiet());
    Application app(log, std::make_unique<XdgAddressOpener>());
    // With an empty folder as PATH there is no xdg-open to start. The application turns the
    // opener's failure into false and one error that names the address.
    EXPECT_FALSE(app.OpenAddress("https://example.com"));
    EXPECT_EQ(log.Count("https://example.com", LogLevel::Error), 1u);
}

// A stand-in `xdg-mime` that names a handler for `handled` only, and records its arguments.
void WriteFakeXdgMime(const std::filesystem::path& dir, const std::string& handled) {
    const std::filesystem::path program = dir / "xdg-mime";
    // Each call adds its arguments to the asked file as one line. The third argument, such as
    // x-scheme-handler/market, decides whether a handler is printed. The exit status is 0 either
    // way, so only the output tells the answers apart.
    std::ofstream(program) << "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"$*\" >> '" << (dir / "asked").string()
                           << "'\n[ \"$3\" = \"x-scheme-handler/" << handled
                           << "\" ] && echo store.desktop\nexit 0\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

TEST(XdgAddressOpenerTest, AsksXdgMimeWhetherASchemeHasAHandler) {
    test::TempDir dir;
    WriteFakeXdgMime(dir.path(), "market");
    const PathOverride path(dir.path());
    const XdgAddressOpener opener;
    EXPECT_TRUE(opener.HasHandlerFor("market"));
    EXPECT_FALSE(opener.HasHandlerFor("https"));
    // Never asked with something that is not a scheme.
    EXPECT_FALSE(opener.HasHandlerFor("market; rm -rf ~"));
    EXPECT_FALSE(opener.HasHandlerFor(""));
    // Two lines for four questions: the malformed schemes were turned down before the program was
    // started.
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "asked"),
              "query default x-scheme-handler/market\nquery default x-scheme-handler/https\n");
}

TEST(XdgAddressOpenerTest, WithoutXdgMimeNoSchemeHasAHandler) {
    test::TempDir empty;
    const PathOverride path(empty.path());
    EXPECT_FALSE(XdgAddressOpener().HasHandlerFor("market"));
}

class QualityTest : public testing::Test {
  protected:
    QualityTest() {
        _app.OnQualityChanged([this](int level) { _heard.push_back(level); });
    }

    Log _log{Quiet()};
    Application _app{_log, std::make_unique<RecordingAddressOpener>()};
    std::vector<int> _heard;
};

TEST_F(QualityTest, LevelIsClampedToTheNamedRangeAndListenersHearChanges) {
    struct Step {
        int asked;
        int level;
    };
    // The steps build on each other. The levels run from 0 to 5: after 5, asking for 6 or 100
    // clamps to 5 again and is silent, while -1 drops to 0 and is heard. The int limits check that
    // clamping copes with the whole range of the type.
    const Step steps[] = {{5, 5}, {6, 5}, {100, 5},     {-1, 0}, {INT_MIN, 0},
                          {0, 0}, {4, 4}, {INT_MAX, 5}, {3, 3}};
    std::vector<int> expectedHeard;
    int previous = _app.QualityLevel();
    for (const Step& step : steps) {
        _app.SetQualityLevel(step.asked);
        EXPECT_EQ(_app.QualityLevel(), step.level) << "asked " << step.asked;
        if (step.level != previous) {
            expectedHeard.push_back(step.level);
        }
        previous = step.level;
    }
    EXPECT_EQ(_heard, expectedHeard);
}

TEST_F(QualityTest, FewerNamesClampTheCurrentLevel) {
    _app.SetQualityLevel(5);
    // Three names leave 2 as the highest level, so 5 drops to 2 and listeners hear it. Asking for
    // 4 afterwards clamps to 2 again, which is no change, so nothing more is heard.
    _app.SetQualityNames({"Low", "Medium", "High"});
    EXPECT_EQ(_app.QualityLevel(), 2);
    EXPECT_EQ(_app.QualityNames().size(), 3u);
    EXPECT_EQ(_heard, (std::vector<int>{5, 2}));
    _app.SetQualityLevel(4);
    EXPECT_EQ(_app.QualityLevel(), 2);
    EXPECT_EQ(_heard.size(), 2u);
}

TEST_F(QualityTest, AFailingListenerIsReportedAndTheOthersStillHear) {
    // This listener is registered between the fixture's and the last one. Its exception is caught
    // for it alone, so the call still reaches the last listener, and the exception's text goes
    // into one error.
    _app.OnQualityChanged([](int) { throw std::runtime_error("listener broke"); });
    std::vector<int> later;
    _app.OnQualityChanged([&later](int level) { later.push_back(level); });
    _app.SetQualityLevel(1);
    EXPECT_EQ(_heard, std::vector<int>{1});
    EXPECT_EQ(later, std::vector<int>{1});
    EXPECT_EQ(_log.Count("listener broke", LogLevel::Error), 1u);
}

}  // namespace
}  // namespace qm::engine
