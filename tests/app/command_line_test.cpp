#include "app/command_line.h"

#include <map>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

const EnvironmentLookup kHome = Env({{"HOME", "/home/p"}});

TEST(CommandLine, ReadsEveryOption) {
    const CommandLineResult r =
        CommandLine::Parse({"--headless", "--frames", "120", "--data-dir", "/d", "--content", "/c", "--seed",
                            "18446744073709551615", "--size", "1280x720", "--mark-first-frame", "/m"},
                           kHome);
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

TEST(CommandLine, NothingGivenRunsUntilQuitWithBuiltInContent) {
    const CommandLineResult r = CommandLine::Parse({}, kHome);
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_FALSE(r.options->headless);
    EXPECT_FALSE(r.options->frames);
    EXPECT_FALSE(r.options->seed);
    EXPECT_EQ(r.options->contentDir, QM_CONTENT_DIR);
}

TEST(CommandLine, ADisplayIsNamedByAnyOfItsVariablesWhenNotEmpty) {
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
        const CommandLineResult r = CommandLine::Parse({}, Env(c.vars));
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_EQ(r.options->displayNamed, c.named) << c.vars.size();
    }
}

TEST(CommandLine, HelpIsNotAnError) {
    const CommandLineResult r = CommandLine::Parse({"--help"}, kHome);
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.message.find("--scenario"), std::string::npos);
}

TEST(CommandLine, WrongArgumentsGiveOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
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
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--data-dir", ""}, "empty"},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = CommandLine::Parse(c.args, kHome);
        SCOPED_TRACE(c.args.front());
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
}

TEST(CommandLine, DataDirFollowsFlagThenEnvironment) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"--data-dir", "/flag"}, {{"QUILLMARK_DATA_DIR", "/env"}, {"HOME", "/home/p"}}, "/flag"},
        {{}, {{"QUILLMARK_DATA_DIR", "/env"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/env"},
        {{}, {{"QUILLMARK_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/quillmark"},
        {{}, {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/quillmark"},
        {{}, {{"HOME", "/home/p"}}, "/home/p/.local/share/quillmark"},
    };
    for (const Case& c : cases) {
        const CommandLineResult r = CommandLine::Parse(c.args, Env(c.env));
        ASSERT_TRUE(r.options) << r.message;
        EXPECT_EQ(r.options->dataDir, c.expected);
    }
}

TEST(CommandLine, NoHomeAndNoDataDirIsRefused) {
    const CommandLineResult r = CommandLine::Parse({}, Env({}));
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.message.find("--data-dir"), std::string::npos);
    // A relative HOME counts as none, like a relative XDG_DATA_HOME.
    const CommandLineResult relative =
        CommandLine::Parse({}, Env({{"HOME", "home/p"}, {"XDG_DATA_HOME", "share"}}));
    EXPECT_FALSE(relative.options) << relative.options->dataDir;
    EXPECT_EQ(relative.exitStatus, 2);
}

TEST(CommandLine, ContentDirFollowsFlagThenEnvironment) {
    const auto env = Env({{"HOME", "/h"}, {"QUILLMARK_CONTENT_DIR", "/env-content"}});
    EXPECT_EQ(CommandLine::Parse({"--content", "/flag"}, env).options->contentDir, "/flag");
    EXPECT_EQ(CommandLine::Parse({}, env).options->contentDir, "/env-content");
}

}  // namespace
}  // namespace qm::app
