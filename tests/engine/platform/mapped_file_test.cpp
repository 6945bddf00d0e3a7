/*
 * Checks that a MappedFile shows exactly the bytes of its file, that they follow the object
 * through moves, and that a failed opening gives no value but a message with the reason. The
 * second test also goes through ContentReader::Map, which accepts only paths inside its own
 * folder.
 */
#include "engine/platform/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/assets/content_reader.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

TEST(MappedFileTest, AFileIsMappedWholeAndOutlivesItsSourceWhenMoved) {
    TempDir dir;
    // The size is no multiple of a 4096-byte page, and the first and last bytes are marked, so a
    // read that stops at a zero byte or loses the tail is caught.
    std::string bytes(70000, 'q');
    bytes[0] = '\0';
    bytes[69999] = 'z';
    ASSERT_TRUE(WriteFileBytes(dir.path() / "face.ttf", bytes));

    std::optional<engine::MappedFile> file = engine::MappedFile::Open(dir.path() / "face.ttf");
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->IsMapped());
    EXPECT_EQ(file->Bytes(), bytes);

    // The source is destroyed before the bytes are compared, so the mapping must have passed to
    // moved and must not be released along with file.
    engine::MappedFile moved = std::move(*file);
    file.reset();
    EXPECT_EQ(moved.Bytes(), bytes);
    engine::MappedFile assigned(std::string("held"));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Bytes(), bytes);
    EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move): a moved-from file is empty

    const engine::MappedFile held(std::string("in memory"));
    EXPECT_FALSE(held.IsMapped());
    EXPECT_EQ(held.Bytes(), "in memory");
}

TEST(MappedFileTest, WhatCannotBeMappedSaysWhy) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.path() / "empty.ttf", ""));
    std::string error;
    // An empty file is no failure, although a mapping of length zero cannot be made: it opens as
    // an empty object.
    std::optional<engine::MappedFile> empty = engine::MappedFile::Open(dir.path() / "empty.ttf", &error);
    ASSERT_TRUE(empty.has_value()) << error;
    EXPECT_TRUE(empty->Empty());

    struct Case {
        std::filesystem::path path;
        std::string says;
    };
    for (const Case& c :
         {Case{dir.path() / "missing.ttf", "cannot open"}, Case{dir.path(), "not a regular file"}}) {
        // The string is shared by the cases, and text left from the one before could satisfy the
        // search.
        error.clear();
        EXPECT_FALSE(engine::MappedFile::Open(c.path, &error).has_value()) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.filename().string()), std::string::npos) << error;
    }

    // Through the content reader, paths that would leave the content folder are refused.
    std::filesystem::create_directories(dir.path() / "content" / "fonts");
    ASSERT_TRUE(WriteFileBytes(dir.path() / "content" / "fonts" / "a.ttf", "font"));
    const engine::ContentReader content(dir.path() / "content");
    std::optional<engine::MappedFile> shipped = content.Map("fonts/a.ttf");
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(shipped->Bytes(), "font");
    error.clear();
    // This file exists, one level above the content folder, so the refusal comes from the path and
    // not from a missing file.
    EXPECT_FALSE(content.Map("../empty.ttf", &error).has_value());
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_FALSE(content.Map("fonts/missing.ttf", &error).has_value());
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace qm::test
