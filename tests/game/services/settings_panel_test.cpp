/*
 * Tests the settings window: tabs, controller choice, quality toggles and effects volume. Build
 * puts the window together in code, fills in the panel's references and runs one frame, in which
 * the panel takes up stored preferences and the slider's value. Tests then click, press or call
 * the panel and compare the preferences, the application's quality level, the vehicle control
 * scheme, the mixer and the values heard on the volume channel. Preferences or a quality level
 * that should matter at the start have to be set before Build.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_mixer.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/core/float_event_channel_so.h"
#include "game/services/settings_panel.h"
#include "packages/vehicle/vehicle_manager.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qm::test {
namespace {

using game::SettingsPanel;

// Keeps each value from the volume channel in order, so a test can check that one change raised
// exactly one event.
struct VolumeHeard {
    std::vector<float> values;
    void Heard(float v) { values.push_back(v); }
};

// The settings window as authored: three tabs over three pages (controls shown), the two controller
// buttons, three quality toggles (the first authored on) and the effects slider at `sliderValue`.
class SettingsPanelTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        WriteContent("assets/audio/Master.json", R"({"type": "AudioMixerGroup"})");
        WriteContent("assets/audio/Effects.json",
                     R"({"type": "AudioMixerGroup", "fields": {"parent": "asset:audio/Master"}})");
        // The exposed name "volume" belongs to the Effects group and is the one MixerDb reads, so
        // the two must stay the same.
        WriteContent("assets/audio/EffectsMixer.json", R"({"type": "AudioMixer", "fields": {
            "groups": ["asset:audio/Master", "asset:audio/Effects"],
            "exposedParameters": [{"name": "volume", "group": "asset:audio/Effects"}]}})");
        WriteContent("assets/channels/SFXVolume.json", R"({"type": "FloatEventChannelSO"})");
    }

    void TearDown() override {
        // The channel is null if Build never ran, or if a test has already unsubscribed and
        // cleared it.
        if (channel) {
            channel->OnEventRaised.Unsubscribe(&heard, &VolumeHeard::Heard);
        }
        UiFixture::TearDown();
    }

    // Call it once per engine: it appends to the tab, page and toggle vectors, so a second call
    // must find them cleared. The two arguments set what the scene was authored with, before the
    // panel exists.
    void Build(bool firstToggleOn = true, float sliderValue = 1.0f) {
        mixer = E().Assets().Load<engine::AudioMixer>("audio/EffectsMixer");
        channel = E().Assets().Load<game::FloatEventChannelSO>("channels/SFXVolume");
        ASSERT_NE(mixer, nullptr);
        ASSERT_NE(channel, nullptr);
        // Subscribed before the panel is attached, so the volume it sends at the start is heard
        // too.
        channel->OnEventRaised.Subscribe(&heard, &VolumeHeard::Heard);

        engine::SceneObject& canvas = MakeCanvas();
        engine::SceneObject& window =
            MakeRect(canvas, "SettingsPanel", RectSpec{{0, 0}, {1, 1}, {}, {}, {0, 0}}).Owner();
        engine::SceneObject& tabs =
            MakeRect(window, "Tabs", RectSpec{{}, {}, {}, {0, 300}, {900, 100}}).Owner();
        for (int i = 0; i < 3; ++i) {
            // The tabs stand at x = -300, 0 and 300; with a width of 280 that leaves a gap of 20.
            tab.push_back(&MakeButton(tabs, "Tab" + std::to_string(i),
                                      {-300.0f + 300.0f * static_cast<float>(i), 0.0f}, {280, 90}));
        }
        highlight = &MakeImage(*tab[0]->Owner().Parent(), "Highlight").Owner();
        // The highlight starts under the first tab, so a later move to another tab can be seen.
        highlight->SetParent(&tab[0]->Owner(), false);
        for (int i = 0; i < 3; ++i) {
            page.push_back(&MakeRect(window, "Page" + std::to_string(i)).Owner());
            page.back()->SetActive(i == 0);
        }
        wheel = &MakeButton(*page[0], "SteeringWheelButton", {-200, 0});
        buttons = &MakeButton(*page[0], "ButtonsButton", {200, 0});
        for (int i = 0; i < 3; ++i) {
            auto& t = MakeImage(*page[1], "Quality" + std::to_string(i)).Owner().Attach<engine::Toggle>();
            // Written to the field before the first frame, as loaded scene data would be; the
            // toggles sit on page 1, which starts hidden.
            t.isOn = i == 0 && firstToggleOn;
            toggle.push_back(&t);
        }
        slider = &MakeImage(*page[2], "EffectsSlider").Owner().Attach<engine::Slider>();
        slider->value = sliderValue;

        panel = &window.Attach<SettingsPanel>();
        panel->_selectedOptionImage.Reset(highlight);
        // The three lists are matched by index: button i opens page i, and toggle i stands for
        // quality choice i.
        for (int i = 0; i < 3; ++i) {
            panel->_optionButtons.emplace_back(tab[i]);
            panel->_values.emplace_back(page[i]);
            panel->_qualityToggles.emplace_back(toggle[i]);
        }
        // The order carries meaning: index 0 is the steering wheel and index 1 the touch buttons,
        // the same numbers that are stored under "MobileController".
        panel->_mobileControllerBtns = {wheel, buttons};
        panel->_sfxVolumeSlider.Reset(slider);
        panel->_sfxAudioMixer.Reset(mixer);
        panel->_changeSFXVolumeChannel.Reset(channel);
        // The references have to be in place before this frame, because the panel starts up with
        // them.
        Frames(1);
    }

    float MixerDb() const {
        // Starts at 1 dB, which no test expects, so a failed read cannot pass for a real level
        // such as 0 dB.
        float dB = 1.0f;
        EXPECT_TRUE(mixer->GetFloat("volume", &dB));
        return dB;
    }
    static engine::Color Tint(engine::Button* button) { return button->Owner().Find<engine::Image>()->color; }
    std::vector<bool> TogglesOn() const { return {toggle[0]->IsOn(), toggle[1]->IsOn(), toggle[2]->IsOn()}; }

    engine::AudioMixer* mixer = nullptr;
    game::FloatEventChannelSO* channel = nullptr;
    VolumeHeard heard;
    SettingsPanel* panel = nullptr;
    std::vector<engine::Button*> tab;
    std::vector<engine::SceneObject*> page;
    engine::SceneObject* highlight = nullptr;
    engine::Button* wheel = nullptr;
    engine::Button* buttons = nullptr;
    std::vector<engine::Toggle*> toggle;
    engine::Slider* slider = nullptr;
};

TEST_F(SettingsPanelTest, AnEmptyStoreStartsWithTouchButtonsAndTheFirstQuality) {
    // A level that none of the three choices applies, so any change made by the panel shows.
    E().App().SetQualityLevel(1);
    Build(false);
    EXPECT_EQ(vehicle::Vehicles(E()).Scheme(), vehicle::ControlScheme::Buttons);
    EXPECT_EQ(Tint(buttons), SettingsPanel::kSelectedColor);
    EXPECT_EQ(Tint(wheel), SettingsPanel::kUnselectedColor);
    // The default of -1 is never stored here, so a missing key would fail the check.
    EXPECT_EQ(E().Prefs().GetInt("MobileController", -1), 1);
    EXPECT_EQ(TogglesOn(), (std::vector<bool>{true, false, false}));
    // The toggle was off, so turning it on applied its level.
    EXPECT_EQ(E().App().QualityLevel(), 3);
    // The preference holds the choice and not the level: choices 0, 1 and 2 stand for levels 3, 4
    // and 5.
    EXPECT_EQ(E().Prefs().GetInt("QualityLevel", -1), 0);
    EXPECT_EQ(page[0]->ActiveFlag(), true);
    EXPECT_EQ(panel->_currentPageIndex, 0);
}

TEST_F(SettingsPanelTest, AToggleAuthoredOnStaysSilentAtStart) {
    E().App().SetQualityLevel(1);
    Build(true);
    // The toggle is already on, so selecting it changes nothing: level 1 stays and no key is
    // written.
    EXPECT_EQ(E().App().QualityLevel(), 1);
    EXPECT_FALSE(E().Prefs().HasKey("QualityLevel"));
}

TEST_F(SettingsPanelTest, ChoosingTheThirdQualityTurnsTheOthersOffAndIsStored) {
    Build();
    // Opens the page with the toggles, which is hidden at first, so that they can be pressed.
    tab[1]->Click();
    ASSERT_TRUE(toggle[2]->IsInteractable());
    toggle[2]->Press();
    EXPECT_EQ(TogglesOn(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(E().App().QualityLevel(), 5);
    EXPECT_EQ(E().Prefs().GetInt("QualityLevel", -1), 2);
    // Turning a toggle off applies nothing.
    toggle[2]->SetIsOn(false);
    EXPECT_EQ(E().App().QualityLevel(), 5);
}

TEST_F(SettingsPanelTest, ControllerChoiceIsStoredAndAppliedAtTheNextStart) {
    Build();
    panel->SetMobileController(0);
    EXPECT_EQ(E().Prefs().GetInt("MobileController", -1), 0);
    EXPECT_EQ(vehicle::Vehicles(E()).Scheme(), vehicle::ControlScheme::SteeringWheel);
    tab[1]->Click();
    toggle[1]->Press();
    ASSERT_EQ(E().Prefs().GetInt("QualityLevel", -1), 1);

    // The channel belongs to the engine that is about to be replaced, so the subscription ends
    // here and Build makes a new one.
    channel->OnEventRaised.Unsubscribe(&heard, &VolumeHeard::Heard);
    channel = nullptr;
    RestartEngine();
    ASSERT_TRUE(BootEmptyScene());
    scene = E().Scenes().ActiveScene();
    // These still point into the old engine; left in place, index 0 would give a dead object after
    // Build.
    tab.clear();
    page.clear();
    toggle.clear();
    EXPECT_EQ(E().App().QualityLevel(), 3) << "nothing applied it yet";
    // Works without a panel: it reads the stored choice 1 and applies level 4.
    SettingsPanel::ApplyStoredQuality(E());
    EXPECT_EQ(E().App().QualityLevel(), 4);
    Build();
    EXPECT_EQ(vehicle::Vehicles(E()).Scheme(), vehicle::ControlScheme::SteeringWheel);
    EXPECT_EQ(Tint(wheel), SettingsPanel::kSelectedColor);
    EXPECT_EQ(Tint(buttons), SettingsPanel::kUnselectedColor);
    // The first toggle is authored on, yet the stored choice wins and turns it off.
    EXPECT_EQ(TogglesOn(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(E().App().QualityLevel(), 4);
}

TEST_F(SettingsPanelTest, OtherControllerValuesAreStoredAndChangeNothingElse) {
    Build();
    // 7 is neither 0 nor 1: the number is stored as it is, while scheme and tint keep the earlier
    // choice.
    panel->SetMobileController(7);
    EXPECT_EQ(E().Prefs().GetInt("MobileController", -1), 7);
    EXPECT_EQ(vehicle::Vehicles(E()).Scheme(), vehicle::ControlScheme::Buttons);
    EXPECT_EQ(Tint(buttons), SettingsPanel::kSelectedColor);
}

TEST_F(SettingsPanelTest, StoredQualityOutsideTheChoicesFallsBackToTheFirstWithAWarning) {
    // Only 0 to 2 are choices. The first toggle is built off, so the fallback really turns it on
    // and applies level 3.
    E().Prefs().SetInt("QualityLevel", 9);
    Build(false);
    EXPECT_EQ(TogglesOn(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(E().App().QualityLevel(), 3);
    EXPECT_EQ(Log().Count("The stored QualityLevel 9", engine::LogLevel::Warning), 1u);
}

// The effects slider drives the mixer in decibels and tells the audio manager the linear value.
TEST_F(SettingsPanelTest, SliderDrivesTheMixerWithAFloorAtSilence) {
    struct Case {
        float volume;
        float dB;
    };
    // The level is 20 * log10(volume): 0.5 gives -6.0206 and 0.1 gives -20. Below 0.0001 it stays
    // at -80, which also covers 0, where the logarithm has no finite value.
    const Case cases[] = {{1.0f, 0.0f},      {0.5f, -6.0206f},   {0.1f, -20.0f},
                          {0.0001f, -80.0f}, {0.00001f, -80.0f}, {0.0f, -80.0f}};
    Build(true, 0.25f);
    // The slider's authored value is applied at the start: 20 * log10(0.25) is -12.0412, and the
    // channel hears 0.25 once.
    EXPECT_NEAR(MixerDb(), -12.0412f, 1e-3f);
    ASSERT_EQ(heard.values, std::vector<float>{0.25f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        heard.values.clear();
        slider->SetValue(c.volume);
        EXPECT_NEAR(MixerDb(), c.dB, 1e-3f);
        // The channel gets the slider's own value without the floor, so 0.00001 arrives unchanged
        // while the mixer stays at -80.
        EXPECT_EQ(heard.values, std::vector<float>{c.volume});
    }
    EXPECT_EQ(E().Prefs().Keys(), std::vector<std::string>{"MobileController"}) << "the volume is not saved";
}

TEST_F(SettingsPanelTest, ATabShowsItsPageAndTakesTheHighlight) {
    Build();
    ASSERT_TRUE(tab[2]->Click());
    EXPECT_FALSE(page[0]->ActiveFlag());
    EXPECT_TRUE(page[2]->ActiveFlag());
    EXPECT_EQ(panel->_currentPageIndex, 2);
    EXPECT_EQ(highlight->Parent(), &tab[2]->Owner());
    EXPECT_EQ(highlight->IndexInParent(), 0);
    // The highlight is the tab's first child and sits at its origin, so no offset from the former
    // tab is left.
    EXPECT_EQ(highlight->GetTransform().LocalPosition(), glm::vec3(0.0f));
    tab[1]->Click();
    // Leaving page 2 shows that the panel hides the page it last opened and not just the first
    // one.
    EXPECT_FALSE(page[2]->ActiveFlag());
    EXPECT_TRUE(page[1]->ActiveFlag());
}

// The game starts at the player's quality, before the settings window was ever opened.
class ShippedStartupQualityTest : public EngineFixture {
  protected:
    ShippedStartupQualityTest() { UseGameContent(); }
};

TEST_F(ShippedStartupQualityTest, TheStoredQualityIsAppliedAtBoot) {
    // Stored before Boot, and no settings window is opened here; choice 2 has to give level 5 from
    // the start-up alone.
    E().Prefs().SetInt("QualityLevel", 2);
    ASSERT_TRUE(E().Boot());
    Frames(2);
    EXPECT_EQ(E().App().QualityLevel(), 5);
}

}  // namespace
}  // namespace qm::test
