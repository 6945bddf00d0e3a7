/*
 * Tests the share button from the press to the end of the share. A press opens a share sheet
 * through the phone bridge and marks the share as in progress; a routine then waits until the
 * application has the focus again and frees the button. The tests follow this with a sheet that
 * opens, with none shown, and with a broken template, and they check the text that is sent.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "game/services/share_button.h"
#include "packages/phone/bridge.h"
#include "packages/phone/share_sheet.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using game::ShareButton;

// A share button on a canvas, the application's identity, and a plain share sheet to open.
class ShareButtonTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The refs 2, 3 and 4 tie the sheet's fields to the Text components of its three children,
        // which the first test reads back.
        WriteContent("templates/phone/ShareSheet.json", R"({"id": 1, "name": "ShareSheet", "components": [
            {"type": "ShareSheet", "fields": {"_titleText": {"ref": 2, "component": "Text"},
             "_subjectText": {"ref": 3, "component": "Text"}, "_messageText": {"ref": 4, "component": "Text"}}}],
            "children": [{"id": 2, "name": "Title", "components": [{"type": "Text"}]},
                         {"id": 3, "name": "Subject", "components": [{"type": "Text"}]},
                         {"id": 4, "name": "Message", "components": [{"type": "Text"}]}]})");
        // The package identifier and the store host make up the link in the message, so the
        // expected text below depends on both.
        E().App().SetPackageIdentifier("com.example.driving");
        E().App().SetStoreWebHost("https://store.example");
        engine::SceneObject& canvas = MakeCanvas();
        button = &MakeButton(canvas, "ShareButton");
        share = &button->Owner().Attach<ShareButton>();
        share->shareButton.Reset(button);
        Frames(1);
    }

    // Null while no sheet is open.
    phone::ShareSheet* Sheet() { return phone::PhoneBridge(E()).OpenSheet(); }

    engine::Button* button = nullptr;
    ShareButton* share = nullptr;
};

TEST_F(ShareButtonTest, APressOpensTheSheetWithTheInvitationAndWaitsForTheFocus) {
    ASSERT_TRUE(button->Click());
    phone::ShareSheet* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Subject(), "Play Quillmark on your phone");
    EXPECT_EQ(
        sheet->SharedText(),
        "Get Quillmark from this link: https://store.example/store/apps/details?id=com.example.driving");
    EXPECT_EQ(sheet->_titleText->text, "Share your high score");
    EXPECT_TRUE(share->isProcessing);
    EXPECT_FALSE(share->isFocus);

    // A second press while the share is in progress opens nothing more.
    button->Click();
    // However many frames pass, the share stays in progress while the sheet is open, and the
    // pointer is still that of the first sheet.
    Frames(30);
    EXPECT_EQ(Sheet(), sheet);
    EXPECT_TRUE(share->isProcessing);

    // Closing gives the focus back at once, but the button is freed only when the routine looks
    // again in the next frame.
    sheet->Close();
    EXPECT_TRUE(share->isFocus);
    EXPECT_TRUE(share->isProcessing) << "the wait checks from the next frame on";
    Frames(1);
    EXPECT_FALSE(share->isProcessing);
    Frames(1);
    EXPECT_EQ(E().FindByPath("//ShareSheet"), nullptr);

    button->Click();
    EXPECT_NE(Sheet(), nullptr) << "a later press shares again";
}

// Where the share does not take the focus, the routine ends on the next frame and the button is free.
TEST_F(ShareButtonTest, WhereNoSheetTakesTheFocusTheShareEndsOnTheNextFrame) {
    // With this set no sheet is opened, so the focus is never lost and the wait has nothing to
    // wait for.
    share->runsInEditor = true;
    button->Click();
    EXPECT_TRUE(share->isProcessing);
    EXPECT_EQ(Sheet(), nullptr);
    Frames(1);
    EXPECT_FALSE(share->isProcessing);
}

TEST_F(ShareButtonTest, ABridgeFailureIsLoggedAndLeavesTheButtonUsable) {
    // Replaces the good template before the press with one that has no ShareSheet component.
    WriteContent("templates/phone/ShareSheet.json", R"({"name": "Broken"})");
    button->Click();
    // Already false without a frame having run, so a failed share does not block the next press.
    EXPECT_FALSE(share->isProcessing);
    EXPECT_EQ(Log().Count("no share sheet can be shown", engine::LogLevel::Error), 1u);
    EXPECT_TRUE(E().App().HasFocus());
}

TEST_F(ShareButtonTest, TheMessageEndsWithThePackageIdentifier) {
    E().App().SetPackageIdentifier("com.fenwater.quillmark");
    const std::string message = share->Message();
    const std::string id = "com.fenwater.quillmark";
    ASSERT_GE(message.size(), id.size());
    // Compares the tail of the message, so nothing may follow the identifier, not even a full
    // stop.
    EXPECT_EQ(message.substr(message.size() - id.size()), id);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // opening words.
    EXPECT_EQ(message.rfind("Get Quillmark from this link: ", 0), 0u);
}

}  // namespace
}  // namespace qm::test
