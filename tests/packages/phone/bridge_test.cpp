/*
 * Drives the phone bridge the way game code does: look up a class by name, construct an intent,
 * fill it through named methods and hand it to the current activity. Starting a text share opens a
 * share sheet in the scene, which takes the application focus until it goes away. The fixture
 * supplies the sheet's template and a listener that records focus changes, so tests can check both
 * the final state and how often it changed. Calls that cannot be served must surface as
 * `BridgeError`.
 */
#include "packages/phone/bridge.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/scene/scene_manager.h"
#include "packages/phone/bridge_error.h"
#include "packages/phone/phone_class.h"
#include "packages/phone/share_sheet.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

using phone::Bridge;
using phone::BridgeError;
using phone::PhoneClass;
using phone::PhoneObject;
using phone::Value;

// Appends "+" when focus is gained and "-" when it is lost. The string keeps order and number, so
// a repeated notice shows up where a plain flag would hide it.
class FocusHeard final : public engine::Component {
  public:
    void WhenFocusChanged(bool focus) override { heard += focus ? "+" : "-"; }
    std::string heard;
};

// An empty scene and a small share sheet to show in it.
class BridgeTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The refs 2, 3 and 4 are the ids of the child objects below, whose `Text` components
        // become the sheet's title, subject and message.
        WriteContent("templates/phone/ShareSheet.json", R"({"id": 1, "name": "ShareSheet", "components": [
            {"type": "ShareSheet", "fields": {"_titleText": {"ref": 2, "component": "Text"},
             "_subjectText": {"ref": 3, "component": "Text"}, "_messageText": {"ref": 4, "component": "Text"}}}],
            "children": [{"id": 2, "name": "Title", "components": [{"type": "Text"}]},
                         {"id": 3, "name": "Subject", "components": [{"type": "Text"}]},
                         {"id": 4, "name": "Message", "components": [{"type": "Text"}]}]})");
        ASSERT_TRUE(BootEmptyScene());
        focus = &E().Scenes().ActiveScene()->CreateObject("Listener").Attach<FocusHeard>();
        Frames(1);
    }

    Bridge& B() { return phone::PhoneBridge(E()); }
    PhoneClass Intent() { return B().FindClass(Bridge::kIntentClass); }
    // The activity is not constructed but read from a static field of the player class.
    PhoneObject Activity() { return B().FindClass(Bridge::kPlayerClass).Field("currentActivity").AsObject(); }

    // A text share as the game builds it, optionally through a chooser.
    PhoneObject TextShare(bool chooser) {
        // With `chooser` set, the returned object is a second intent wrapped round the first. The
        // subject and text stay on the inner one, and the sheet must still find them there.
        const PhoneClass intentClass = Intent();
        PhoneObject intent = intentClass.Construct();
        intent.Invoke("setAction", {intentClass.Field("ACTION_SEND")});
        intent.Invoke("setType", {"text/plain"});
        intent.Invoke("putExtra", {intentClass.Field("EXTRA_SUBJECT"), "Subject line"});
        intent.Invoke("putExtra", {intentClass.Field("EXTRA_TEXT"), "Body text"});
        return chooser ? intentClass.Invoke("createChooser", {intent, "Pick one"}).AsObject() : intent;
    }

    // Points at a component that belongs to the scene's "Listener" object; the fixture does not
    // own it.
    FocusHeard* focus = nullptr;
};

// A setter returns the intent it was called on, so calls can be chained. An extra that was not put
// gives a value of kind `None`, not an error. The chooser is a separate object with its own action
// and title.
TEST_F(BridgeTest, AnIntentKeepsWhatItIsGivenAndItsSettersReturnIt) {
    const PhoneClass intentClass = Intent();
    EXPECT_EQ(intentClass.Field("ACTION_SEND").AsText(), "android.intent.action.SEND");
    EXPECT_EQ(intentClass.Field("EXTRA_SUBJECT").AsText(), "android.intent.extra.SUBJECT");
    EXPECT_EQ(intentClass.Field("EXTRA_TEXT").AsText(), "android.intent.extra.TEXT");
    const PhoneObject intent = intentClass.Construct();
    EXPECT_EQ(intent.ClassName(), Bridge::kIntentClass);
    EXPECT_EQ(intent.Invoke("setAction", {"a.b.C"}).AsObject(), intent);
    intent.Invoke("setType", {"text/plain"});
    intent.Invoke("putExtra", {"key", "value"});
    EXPECT_EQ(intent.Invoke("getAction").AsText(), "a.b.C");
    EXPECT_EQ(intent.Invoke("getType").AsText(), "text/plain");
    EXPECT_EQ(intent.Invoke("getStringExtra", {"key"}).AsText(), "value");
    EXPECT_EQ(intent.Invoke("getStringExtra", {"other"}).GetKind(), Value::Kind::None);

    const PhoneObject chooser = intentClass.Invoke("createChooser", {intent, "Title"}).AsObject();
    EXPECT_FALSE(chooser == intent);
    EXPECT_EQ(chooser.Invoke("getAction").AsText(), "android.intent.action.CHOOSER");
    EXPECT_EQ(chooser.Invoke("getStringExtra", {intentClass.Field("EXTRA_TITLE")}).AsText(), "Title");
}

// Each case makes one call that must throw a `BridgeError` whose text contains `message`. The
// fragments name the Java exception or the signature that was looked for, such as
// `putExtra(String)` for a call with one text too few.
TEST_F(BridgeTest, WhatTheRuntimeDoesNotHaveIsTheBridgesError) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"unknown class", [&] { B().FindClass("android.content.Nope"); }, "ClassNotFoundException"},
        {"unknown field", [&] { Intent().Field("ACTION_FLY"); }, "NoSuchFieldError"},
        {"unknown method", [&] { Intent().Construct().Invoke("fly"); }, "NoSuchMethodError: no method fly()"},
        {"wrong arguments", [&] { Intent().Construct().Invoke("putExtra", {"only a name"}); },
         "putExtra(String)"},
        {"no constructor", [&] { B().FindClass(Bridge::kPlayerClass).Construct(); }, "NoSuchMethodException"},
        {"unknown static method", [&] { Intent().Invoke("fly"); }, "no static method fly()"},
        {"chooser of a text",
         [&] {
             Intent().Invoke("createChooser", {"not an intent", "t"});
         },
         "createChooser(String, String)"},
        {"a text read as an object", [&] { Intent().Field("ACTION_SEND").AsObject(); }, "ClassCastException"},
        {"a null object", [&] { PhoneObject().Invoke("setType", {"text/plain"}); }, "NullPointerException"},
        {"nothing handles it",
         [&] {
             // No type is set, so the message prints it as null beside the action.
             PhoneObject intent = Intent().Construct();
             intent.Invoke("setAction", {"android.intent.action.VIEW"});
             Activity().Invoke("startActivity", {intent});
         },
         "ActivityNotFoundException: No Activity found to handle Intent { act=android.intent.action.VIEW "
         "typ=null }"},
        {"sending a picture",
         [&] {
             // The action is the one a text share uses, so the refusal comes from the type
             // `image/png`.
             PhoneObject intent = Intent().Construct();
             intent.Invoke("setAction", {"android.intent.action.SEND"});
             intent.Invoke("setType", {"image/png"});
             Activity().Invoke("startActivity", {intent});
         },
         "ActivityNotFoundException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exception of another type is not caught and fails the whole test. `ADD_FAILURE`
        // records a call that did not throw and lets the remaining cases run.
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const BridgeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The two refused `startActivity` calls must leave nothing behind: no sheet open and the focus
    // still with the application.
    EXPECT_EQ(B().OpenSheet(), nullptr);
    EXPECT_TRUE(E().App().HasFocus());
}

// Starting a text share opens the sheet, which holds the focus until it is closed.
TEST_F(BridgeTest, ATextShareOpensTheSheetWhichTakesAndGivesBackTheFocus) {
    // The second round also shows that a sheet can be opened again after the first was closed.
    for (const bool chooser : {true, false}) {
        SCOPED_TRACE(chooser ? "through a chooser" : "sent directly");
        Activity().Invoke("startActivity", {TextShare(chooser)});
        phone::ShareSheet* sheet = B().OpenSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Subject(), "Subject line");
        EXPECT_EQ(sheet->SharedText(), "Body text");
        // A chooser's title replaces the default; an intent sent directly has none to give.
        EXPECT_EQ(sheet->_titleText->text, chooser ? "Pick one" : phone::ShareSheet::kDefaultTitle);
        EXPECT_EQ(sheet->_messageText->text, "Body text");
        // Checked without running a frame: the focus is gone as soon as `startActivity` returns.
        EXPECT_FALSE(E().App().HasFocus());

        sheet->Copy();
        EXPECT_EQ(E().App().GetClipboard().Text(), "Body text");
        EXPECT_TRUE(Log().Contains(phone::ShareSheet::kCopied));

        // Closing gives the focus back and clears `OpenSheet` at once, while the scene object is
        // looked for only after another frame.
        sheet->Close();
        EXPECT_TRUE(E().App().HasFocus());
        EXPECT_EQ(B().OpenSheet(), nullptr);
        Frames(1);
        EXPECT_EQ(E().FindByPath("//ShareSheet"), nullptr);
    }
    // One loss and one gain for each of the two rounds.
    EXPECT_EQ(focus->heard, "-+-+");
}

// The second intent has no subject, so an empty `Subject()` proves that the first share's subject
// was cleared and not left standing. The single "-" shows that the focus was not taken twice.
TEST_F(BridgeTest, ASecondShareWhileTheSheetIsOpenShowsInTheSameSheet) {
    Activity().Invoke("startActivity", {TextShare(true)});
    phone::ShareSheet* first = B().OpenSheet();
    PhoneObject other = Intent().Construct();
    other.Invoke("setAction", {"android.intent.action.SEND"});
    other.Invoke("setType", {"text/plain"});
    other.Invoke("putExtra", {"android.intent.extra.TEXT", "Second"});
    Activity().Invoke("startActivity", {other});
    Frames(1);
    EXPECT_EQ(B().OpenSheet(), first);
    EXPECT_EQ(first->SharedText(), "Second");
    EXPECT_EQ(first->Subject(), "");
    EXPECT_EQ(focus->heard, "-");
}

// The sheet going away with its scene gives the focus back all the same.
TEST_F(BridgeTest, ASheetDestroyedWithoutClosingGivesTheFocusBack) {
    Activity().Invoke("startActivity", {TextShare(true)});
    // Destroying the owner goes round `Close`, so giving back the focus cannot depend on that
    // call.
    B().OpenSheet()->Owner().Destroy();
    Frames(2);
    EXPECT_TRUE(E().App().HasFocus());
    EXPECT_EQ(B().OpenSheet(), nullptr);
    EXPECT_EQ(focus->heard, "-+");
}

TEST_F(BridgeTest, WithoutASheetToShowTheShareIsRefused) {
    // Replaces the template from `SetUp` after the engine has booted. The refusal below shows that
    // the new content is what the share uses.
    WriteContent("templates/phone/ShareSheet.json", R"({"name": "NotASheet"})");
    try {
        Activity().Invoke("startActivity", {TextShare(true)});
        ADD_FAILURE() << "no error";
    } catch (const BridgeError& e) {
        EXPECT_NE(std::string(e.what()).find("no share sheet"), std::string::npos);
    }
    EXPECT_TRUE(E().App().HasFocus());
    Frames(1);
    // The object made from the unsuitable template must not stay in the scene after the refusal.
    EXPECT_EQ(E().FindByPath("//NotASheet"), nullptr);
}

}  // namespace
}  // namespace qm::test
