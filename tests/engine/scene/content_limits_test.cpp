#include <gtest/gtest.h>

#include <string>

#include "engine/assets/content_reader.h"
#include "engine/reflect/json.h"
#include "engine/scene/object_tree.h"
#include "game/register_types.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

class ContentLimitsTest : public testing::Test {
  protected:
    void SetUp() override { game::RegisterTypes(); }
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((_dir.path() / relative).parent_path());
        ASSERT_TRUE(test::WriteFileBytes(_dir.path() / relative, text));
    }
    // Builds `objects` as the scene file "scenes/S.scene.json" would.
    BuiltTree Build(const std::string& objects) {
        const auto json = ParseJson(objects);
        EXPECT_TRUE(json.has_value()) << objects;
        return json ? BuildObjectTree(*json, "scenes/S.scene.json", _reader) : BuiltTree{};
    }
    static bool Says(const BuiltTree& tree, const std::string& file, int line, const std::string& text) {
        for (const ContentError& e : tree.errors) {
            // A line of 0 stands for any line of the file that holds the instance (never none).
            const bool lineFits = line == 0 ? e.line > 1 : e.line == line;
            if (e.file == file && lineFits && e.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    test::TempDir _dir;
    ContentReader _reader{_dir.path()};
};

// A template that includes itself two or three times would multiply to 2^16 or 3^16 objects before
// the depth limit; a fan of templates that each include the next ten times multiplies just as fast
// without any loop. Each is refused once, in the file and on the line where it went too far.
TEST_F(ContentLimitsTest, TemplatesThatMultiplyAreRefusedOnce) {
    const auto includes = [](const std::string& name, int copies) {
        std::string children;
        for (int i = 0; i < copies; ++i) {
            children += std::string(i ? "," : "") + "\n  {\"template\": \"templates/" + name + "\"}";
        }
        return "{\"name\": \"N\", \"children\": [" + children + "]}";
    };
    const struct {
        const char* name;
        int copies;
        const char* said;
    } cases[] = {{"Twice", 2, "nested too deeply"}, {"Thrice", 3, "nested too deeply"}};
    for (const auto& c : cases) {
        Write(std::string("templates/") + c.name + ".json", includes(c.name, c.copies));
        const BuiltTree tree = Build(std::string("[{\"template\": \"templates/") + c.name + "\"}]");
        ASSERT_EQ(tree.errors.size(), 1u) << c.name;
        EXPECT_TRUE(Says(tree, std::string("templates/") + c.name + ".json", 0, c.said))
            << tree.errors[0].message;
    }
    for (const char* level : {"A", "B", "C", "D"}) {
        const std::string next(1, static_cast<char>(level[0] + 1));
        Write(std::string("templates/") + level + ".json", includes(next, 10));
    }
    Write("templates/E.json", "{\"name\": \"Leaf\"}");
    const BuiltTree tree = Build("[{\"template\": \"templates/A\"}]");
    ASSERT_EQ(tree.errors.size(), 1u);
    EXPECT_TRUE(Says(tree, "templates/D.json", 0, "more than 5000 template instances"))
        << tree.errors[0].message;
}

TEST_F(ContentLimitsTest, ASceneWithTooManyObjectsIsRefused) {
    std::string nodes = "[";
    for (int i = 0; i < 20001; ++i) {
        nodes += std::string(i ? "," : "") + "\n{\"name\": \"N\"}";
    }
    const BuiltTree tree = Build(nodes + "]");
    EXPECT_TRUE(Says(tree, "scenes/S.scene.json", 20002, "more than 20000 objects")) << tree.errors.size();
    EXPECT_TRUE(tree.roots.size() <= 20000u);
}

TEST_F(ContentLimitsTest, AnOversizedContentFileIsRefusedBeforeItIsRead) {
    Write("templates/Huge.json",
          "{\"name\": \"Huge\", \"tag\": \"" + std::string(ContentReader::kMaxFileBytes, 'x') + "\"}");
    std::string error;
    EXPECT_FALSE(_reader.Read("templates/Huge.json", &error));
    EXPECT_NE(error.find("more than the"), std::string::npos) << error;
    const BuiltTree tree = Build("[\n{\"template\": \"templates/Huge\"}]");
    EXPECT_TRUE(Says(tree, "scenes/S.scene.json", 2, "more than the")) << tree.errors.front().message;
}

// Names and texts are shown on screen and written to logs: a broken byte sequence is refused with
// the line it is on, whatever kind of broken it is.
TEST_F(ContentLimitsTest, InvalidUtf8InATextIsReportedWithItsLine) {
    const char* broken[] = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ok\x80"};
    for (const char* bytes : broken) {
        JsonParseError error;
        EXPECT_FALSE(ParseJson(std::string("[\n{\"name\": \"Car") + bytes + "\"}]", &error)) << bytes;
        EXPECT_EQ(error.line, 2);
        EXPECT_NE(error.message.find("invalid UTF-8"), std::string::npos) << error.message;
    }
    const auto good = ParseJson("{\"name\": \"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97\"}");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Find("name")->string, "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97");
}

}  // namespace
}  // namespace qm::engine
