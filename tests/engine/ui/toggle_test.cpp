/*
 * Checks single toggles, groups that keep one toggle on, and both kinds loaded from a scene file.
 * A change made by code or by a tap passes through the toggle, which consults its group, updates
 * its check mark and notifies listeners. The fixture's listeners append to one shared list, so the
 * order of notifications across several toggles can be compared. Membership depends on the toggle
 * being active, and the group acts when a member changes, not when one joins again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using engine::Toggle;
using engine::ToggleGroup;

class ToggleTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }
    // A 100×100 toggle with a check mark, 120 units apart per index, reporting "name=on/off".
    Toggle& MakeToggle(const std::string& name, int index, bool on = false) {
        // Boxes are 100 wide and 120 apart, so they never overlap and a tap at x = 120 * index
        // hits exactly one.
        engine::Image& box = MakeImage(*canvas, name,
                                       RectSpec{{0.5f, 0.5f},
                                                {0.5f, 0.5f},
                                                {0.5f, 0.5f},
                                                {120.0f * static_cast<float>(index), 0},
                                                {100, 100}});
        auto& toggle = box.Owner().Attach<Toggle>();
        toggle.targetGraphic.Reset(&box);
        toggle.checkMark.Reset(&MakeImage(box.Owner(), "Check"));
        // Sets the starting state silently, so the list holds only what the test itself does.
        toggle.SetIsOnWithoutNotify(on);
        // The name is captured by value because the listener outlives this call and the reference
        // it was given.
        toggle.ValueChangedListeners().Add(
            [this, name](bool v) { heard.push_back(name + (v ? "=on" : "=off")); });
        return toggle;
    }
    engine::SceneObject* canvas = nullptr;
    std::vector<std::string> heard;
};

TEST_F(ToggleTest, ValueChangedOnlyOnARealChange) {
    Toggle& t = MakeToggle("Sound", 0);
    // Already off, so nothing is reported; of the five calls here, only the first switch to on is
    // a notified change.
    t.SetIsOn(false);
    t.SetIsOn(true);
    t.SetIsOn(true);
    t.SetIsOnWithoutNotify(false);
    t.SetIsOn(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"Sound=on"}));
    // The last real change was the silent one, so the check mark has to follow the state even when
    // listeners are not told.
    EXPECT_FALSE(t.checkMark->Enabled()) << "the check mark shows the state";

    Tap(Screen({0, 0}));
    EXPECT_TRUE(t.IsOn());
    EXPECT_TRUE(t.checkMark->Enabled());
    Tap(Screen({0, 0}));
    EXPECT_EQ(heard, (std::vector<std::string>{"Sound=on", "Sound=on", "Sound=off"}));
}

TEST_F(ToggleTest, AGroupKeepsOneOn) {
    auto& group = canvas->Attach<ToggleGroup>();
    std::vector<Toggle*> quality{&MakeToggle("Low", 0, true), &MakeToggle("Mid", 1), &MakeToggle("High", 2)};
    for (Toggle* t : quality) {
        t->SetGroup(&group);
    }

    // Low starts on, so turning High on must switch Low off and report that before High's own
    // change. A listener for High therefore finds the group already consistent.
    quality[2]->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"Low=off", "High=on"})) << "the others are turned off first";
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{quality[2]}));

    heard.clear();
    quality[2]->SetIsOn(false);
    // x = 240 is index 2, the High toggle, so both routes, the setter and a tap, are refused
    // without a notification.
    Tap(Screen({240, 0}));
    EXPECT_TRUE(quality[2]->IsOn()) << "the last one on cannot be switched off";
    EXPECT_TRUE(heard.empty());

    // What the settings window does: turn the others off after one was turned on.
    quality[1]->ValueChangedListeners().Add([&](bool on) {
        // Runs while Mid's change is being announced. The group has already turned High off, so
        // both calls change nothing and the list below gains no extra entries.
        if (on) {
            quality[0]->SetIsOn(false);
            quality[2]->SetIsOn(false);
        }
    });
    Tap(Screen({120, 0}));
    EXPECT_EQ(heard, (std::vector<std::string>{"High=off", "Mid=on"}));
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{quality[1]}));

    group.allowSwitchOff = true;
    heard.clear();
    // With switching off allowed, the same kind of call that was refused above succeeds and leaves
    // the group with no toggle on.
    quality[1]->SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"Mid=off"}));
}

TEST_F(ToggleTest, DisabledTogglesLeaveTheirGroup) {
    auto& group = canvas->Attach<ToggleGroup>();
    Toggle& a = MakeToggle("A", 0, true);
    Toggle& b = MakeToggle("B", 1);
    a.SetGroup(&group);
    b.SetGroup(&group);
    // Deactivating the owner takes A out of the group but leaves its own state on, so turning B on
    // does not reach it.
    a.Owner().SetActive(false);
    b.SetIsOn(true);
    EXPECT_TRUE(a.IsOn()) << "not a member while inactive";
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&b}));
    // A rejoins while still on, which gives two active toggles at once; code that reactivates
    // members has to settle this itself.
    a.Owner().SetActive(true);
    EXPECT_EQ(group.ActiveToggles().size(), 2u) << "the group does not correct members on its own";
}

TEST_F(UiFixture, TogglesJoinTheirAuthoredGroupAndBindBools) {
    WriteBuildList({"Main", "Options"});
    // Q4's binding names object 4, which comes later in the file, so references have to be
    // resolved after the objects exist.
    WriteContent("scenes/Options.scene.json", R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "UiRect"}, {"type": "Canvas"}, {"type": "ToggleGroup"}], "children": [
    {"id": 2, "name": "Q3", "components": [{"type": "UiRect"}, {"type": "Toggle", "fields": {
        "isOn": true, "group": {"ref": 1, "component": "ToggleGroup"}}}]},
    {"id": 3, "name": "Q4", "components": [{"type": "UiRect"}, {"type": "Toggle", "fields": {
        "group": {"ref": 1, "component": "ToggleGroup"},
        "onValueChanged": [{"target": {"ref": 4, "component": "Toggle"}, "operation": "SetIsOn"}]}}]},
    {"id": 4, "name": "Echo", "components": [{"type": "UiRect"}, {"type": "Toggle"}]}]}]})");
    ASSERT_TRUE(E().Scenes().LoadBuildList());
    ASSERT_NE(E().Scenes().LoadSceneNow("Options"), nullptr);
    auto* q3 = E().FindByPath("Options:/Canvas/Q3")->Find<Toggle>();
    auto* q4 = E().FindByPath("Options:/Canvas/Q4")->Find<Toggle>();
    auto* echo = E().FindByPath("Options:/Canvas/Echo")->Find<Toggle>();
    // One change shows both links: the group turns Q3 off, and the binding passes true to Echo,
    // which belongs to no group and so does not disturb the others.
    q4->SetIsOn(true);
    EXPECT_FALSE(q3->IsOn());
    EXPECT_TRUE(echo->IsOn());
}

}  // namespace
}  // namespace qm::test
