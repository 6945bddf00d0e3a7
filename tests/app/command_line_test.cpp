/*
 * Checks how command-line arguments and environment variables become options, or a message with an
 * exit status when no options result. Each test passes its arguments, a made-up environment and a
 * program folder to the parser, then inspects the result. Tables of cases cover the order in which
 * flags, variables and defaults win. Empty options alone do not mean failure: help and version end
 * with status 0, wrong usage with 2.
 */
#include "app/command_line.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "app/version.h"

namespace qm::app {
namespace {

// Builds a lookup that owns its copy of the variables, so it outlives the map passed in. An unset
// name gives nullopt while a variable set to "" gives an empty string, which lets tests cover the
// two separately.
EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

const EnvironmentLookup kHome = Env({{"HOME", "/home/p"}});
const std::filesystem::path kProgramDir = "/opt/qm/bin";

// Fixes the program folder for tests that do not vary it; the content folder test calls
// CommandLine::Parse directly because it does.
CommandLineResult Parse(const std::vector<std::string>& args, const EnvironmentLookup& environment) {
    return CommandLine::Parse(args, environment, kProgramDir);
}

TEST(CommandLine, ReadsEveryOption) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so parsing it through a signed or
    // floating type would fail here.
    const CommandLineResult r =
        Parse({"--headless", "--frames", "120", "--data-dir", "/d", "--content", "/c", "--seed",
               "18446744073709551615", "--size", "1280x720", "--mark-first-frame", "/m"},
              kHome);
    // ASSERT rather than EXPECT: it leaves the test before the empty optional is dereferenced
    // below, and prints the parser's message.
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_TRUE(r.options->headless);
    EXPECT_FALSE(r.options->window);
    EXPECT_EQ(r.options->frames, 120);
    EXPECT_EQ(r.options->dataDir, "/d");
    EXPECT_EQ(r.options->contentDir, "/c");
    EXPECT_EQ(r.options->seed, 18446744073709551615ull);
    ASSERT_TRUE(r.options->size);
    EXPECT_EQ(r.options->size->width, 1280);
    EXPECT_EQ(r.options->size->height, 720);
    EXPECT_FALSE(r.options->scenario);
    EXPECT_EQ(r.options->firstFrameMark, "/m");
}

TEST(CommandLine, NothingGivenRunsUntilQuitWithTheContentBesideTheExecutable) {
    const CommandLineResult r = Parse({}, kHome);
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_FALSE(r.options->headless);
    EXPECT_FALSE(r.options->frames);
    EXPECT_FALSE(r.options->seed);
    // The default is found relative to the program folder: /opt/qm/bin leads to its sibling
    // /opt/qm/share.
    EXPECT_EQ(r.options->contentDir, "/opt/qm/share/quillmark/content");
    EXPECT_EQ(r.options->contentFrom, "beside the executable");
}

TEST(CommandLine, ADisplayIsNamedByAnyOfItsVariablesWhenNotEmpty) {
    // One non-empty variable of the three is enough, and variables set to "" count as unset, as
    // the second case shows.
    const struct {
        std::map<std::string, std::string> vars;
        bool named;
    } cases[] = {
        {{{"HOME", "/h"}}, false},
        {{{"HOME", "/h"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {{{"HOME", "/h"}, {"DISPLAY", ":0"}}, true},
        {{{"HOME", "/h"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"HOME", "/h"}, {"SDL_VIDEODRIVER", "offscreen"}}, true},
    };
    for (const auto& c : cases) {
        const CommandLineResult r = Parse({}, Env(c.vars));
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_EQ(r.options->displayNamed, c.named) << c.vars.size();
    }
}

TEST(CommandLine, HelpListsPlayerOptionsBeforeDeveloperOptions) {
    const CommandLineResult r = Parse({"--help"}, kHome);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitStatus, 0);
    const std::string& help = r.message;
    const size_t player = help.find("Player options:");
    const size_t developer = help.find("Developer options:");
    ASSERT_NE(player, std::string::npos) << help;
    ASSERT_NE(developer, std::string::npos) << help;
    EXPECT_LT(player, developer);
    for (const char* option : {"--help", "--version", "--size", "--data-dir"}) {
        // A missing option gives npos, which is not below `developer`, so this range check also
        // catches absence.
        const size_t at = help.find(option);
        EXPECT_TRUE(at > player && at < developer) << option;
    }
    for (const char* option : {"--headless", "--window", "--real-time", "--frames", "--scenario", "--content",
                               "--seed", "--mark-first-frame"}) {
        // The search starts at the developer heading so that an earlier mention cannot satisfy it.
        // A missing option gives npos, which is greater than `developer` and passes this line, so
        // the next check is needed as well.
        EXPECT_GT(help.find(option, developer), developer) << option;
        EXPECT_NE(help.find(option, developer), std::string::npos) << option;
    }
}

TEST(CommandLine, VersionNamesTheReleaseAndCommitEvenWithoutAHome) {
    // An empty environment is refused with status 2 when no arguments are given, so this shows
    // that the version is answered without needing a data folder.
    const CommandLineResult r = Parse({"--version"}, Env({}));
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.message, VersionLine());
    EXPECT_EQ(r.message, "quillmark " + Version() + " (commit " + Commit() + ")");
    EXPECT_EQ(Version(), QM_PROJECT_VERSION);
    EXPECT_FALSE(Commit().empty());
}

TEST(CommandLine, UnknownOptionsAndArgumentsNameThemselvesThenShowTheUsage) {
    // The valid --headless comes first, so the message has to single out the argument that is
    // wrong.
    for (const std::string arg : {"--bogus", "stray"}) {
        const CommandLineResult r = Parse({"--headless", arg}, kHome);
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exitStatus, 2);
        // Only the first line counts for the name, since the usage text follows it. Without a
        // newline, find gives npos and substr keeps the whole message.
        const std::string first = r.message.substr(0, r.message.find('\n'));
        EXPECT_NE(first.find(arg), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("Usage: quillmark"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("Developer options:"), std::string::npos) << r.message;
    }
}

TEST(CommandLine, WrongArgumentsGiveOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // The seed 18446744073709551616 is 2^64, one above the largest value accepted in
    // ReadsEveryOption. The last cases before the empty folder are options that are rejected in
    // combination, and `mentions` is the option the message must name, which for --real-time with
    // --scenario is --window, not one of those given.
    const std::vector<Case> cases = {
        {{"--frames", "abc"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--size", "1280"}, "--size"},
        {{"--size", "0x720"}, "--size"},
        {{"--size", "1280x-1"}, "--size"},
        {{"--size", "99999x10"}, "--size"},
        {{"--size", "12x34x5"}, "--size"},
        {{"--headless", "--window"}, "--window"},
        {{"--real-time", "--scenario", "a.scenario"}, "--window"},
        {{"--scenario", "a.scenario", "--frames", "3"}, "--frames"},
        {{"--data-dir", ""}, "empty"},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = Parse(c.args, kHome);
        // Labels failures with the first argument, so every case needs at least one.
        SCOPED_TRACE(c.args.front());
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
        // Here npos is the wanted result: the message has no line break, unlike the one for
        // unknown options, which adds the usage.
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
}

TEST(CommandLine, DataDirFollowsFlagThenEnvironment) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    // Each case drops or spoils the winner of the one before: flag, own variable, XDG_DATA_HOME,
    // then HOME. An empty variable or a relative XDG_DATA_HOME is passed over. The flag and the
    // own variable are used as given, while the XDG folder gets /quillmark appended.
    const std::vector<Case> cases = {
        {{"--data-dir", "/flag"}, {{"QUILLMARK_DATA_DIR", "/env"}, {"HOME", "/home/p"}}, "/flag"},
        {{}, {{"QUILLMARK_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/env"},
        {{}, {{"QUILLMARK_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/quillmark"},
        {{}, {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/quillmark"},
        {{}, {{"HOME", "/home/p"}}, "/home/p/.local/share/quillmark"},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = Parse(c.args, Env(c.env));
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_EQ(r.options->dataDir, c.expected);
    }
}

TEST(CommandLine, NoHomeAndNoDataDirIsRefused) {
    const CommandLineResult r = Parse({}, Env({}));
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.message.find("--data-dir"), std::string::npos);
    // A relative HOME counts as none, like a relative XDG_DATA_HOME.
    const CommandLineResult relative = Parse({}, Env({{"HOME", "home/p"}, {"XDG_DATA_HOME", "share"}}));
    // The streamed part is evaluated only when the check fails, which is when options hold a
    // value, so the dereference never meets an empty optional.
    EXPECT_FALSE(relative.options) << relative.options->dataDir;
    EXPECT_EQ(relative.exitStatus, 2);
}

TEST(CommandLine, ContentDirFollowsFlagThenEnvironmentThenTheExecutablesFolder) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::filesystem::path programDir;
        std::string expected;
        std::string from;
    };
    // The last case has no program folder: parsing still succeeds, with an empty content path and
    // the same origin text.
    const std::vector<Case> cases = {
        {{"--content", "/flag"},
         {{"QUILLMARK_CONTENT_DIR", "/env"}},
         kProgramDir,
         "/flag",
         "given by --content"},
        {{}, {{"QUILLMARK_CONTENT_DIR", "/env"}}, kProgramDir, "/env", "given by $QUILLMARK_CONTENT_DIR"},
        {{},
         {{"QUILLMARK_CONTENT_DIR", ""}},
         kProgramDir,
         "/opt/qm/share/quillmark/content",
         "beside the executable"},
        {{}, {}, "/usr/bin", "/usr/share/quillmark/content", "beside the executable"},
        {{}, {}, "", "", "beside the executable"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env = c.env;
        // Without HOME or another data folder the parser refuses to go on, so each case gets one,
        // added to a copy because the table is const.
        env["HOME"] = "/h";
        const CommandLineResult r = CommandLine::Parse(c.args, Env(env), c.programDir);
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_EQ(r.options->contentDir, c.expected);
        EXPECT_EQ(r.options->contentFrom, c.from);
    }
}

}  // namespace
}  // namespace qm::app
