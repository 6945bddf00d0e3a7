#include <string>

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "tests/render/render_fixture.h"

namespace qm::test {
namespace {

class ClipboardTest : public RenderFixture {};

// With a window the clipboard is the window system's: what is copied there reads back, long text
// and text beyond ASCII included.
TEST_F(ClipboardTest, AWindowedRunCopiesToTheSystemClipboard) {
    ASSERT_TRUE(BootEmptyScene());
    E().App().GetClipboard().SetText("kept in memory");
    OpenDisplay({64, 64});
    engine::Clipboard& clipboard = E().App().GetClipboard();
    EXPECT_NE(clipboard.Text(), "kept in memory") << "the in-memory clipboard was replaced";
    const std::string shared =
        "Get Quillmark from this link: https://play.example.com/store/apps/details?id=com.fenwater.quillmark";
    ASSERT_TRUE(clipboard.SetText(shared));
    EXPECT_EQ(clipboard.Text(), shared);
    ASSERT_TRUE(clipboard.SetText("Fahrschule \xc3\xbc\xe2\x9c\x93"));
    EXPECT_EQ(clipboard.Text(), "Fahrschule \xc3\xbc\xe2\x9c\x93");
}

}  // namespace
}  // namespace qm::test
