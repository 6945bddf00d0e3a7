/*
 * Checks the message that explains an unusable content folder, and the lookup of the running
 * executable's own folder. ContentProblem takes a path paired with a phrase saying where that path
 * came from, and answers with one line of text, or with an empty string when the folder can be
 * used.
 */
#include "app/locations.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace qm::app {
namespace {

TEST(ContentProblem, NamesTheFolderAndWhyInOneLine) {
    test::TempDir temp;
    const std::filesystem::path empty = temp.path() / "empty";
    // Exists but holds no build.json, so it must be told apart from a folder that is absent.
    std::filesystem::create_directories(empty);
    const struct {
        ContentLocation location;
        std::string mentions;
    } cases[] = {
        {{temp.path() / "absent", "given by --content"}, "absent, given by --content (no such folder)"},
        {{empty, "beside the executable"}, "empty, beside the executable (it has no build.json)"},
        {{{}, "beside the executable"}, "cannot tell where the executable is"},
    };
    for (const auto& c : cases) {
        const std::string problem = ContentProblem(c.location);
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
        EXPECT_NE(problem.find("--content DIR"), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
}

TEST(ContentProblem, NoneForTheGamesContent) {
    EXPECT_EQ(ContentProblem({QM_CONTENT_DIR, "given by --content"}), "");
}

TEST(ProgramDir, IsTheFolderOfTheRunningExecutable) {
    const std::filesystem::path dir = ProgramDir();
    ASSERT_FALSE(dir.empty());
    // Ties the test to the binary's file name: renaming the qm_app_tests target breaks this check.
    EXPECT_TRUE(std::filesystem::exists(dir / "qm_app_tests")) << dir;
}

}  // namespace
}  // namespace qm::app
