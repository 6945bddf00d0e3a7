#pragma once

#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/core/float_event_channel_so.h"

namespace qm::game {

// The settings window: pages chosen by tab buttons, the on-screen driving controls (saved under
// "MobileController"), the graphics quality (levels 3 to 5, saved under "QualityLevel" as 0 to 2)
// and the sound-effects volume (applied to the effects mixer and announced on a channel; not
// saved). The saved settings are applied when the component starts.
class SettingsPanel : public engine::Component {
  public:
    // The tint of the chosen controller button, and of the other one.
    static constexpr engine::Color kSelectedColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr engine::Color kUnselectedColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The first platform quality level the toggles select.
    static constexpr int kFirstQualityLevel = 3;
    static constexpr int kQualityChoices = 3;
    // The mixer's floor: a volume of 0 (or anything quieter) is silence at this level.
    static constexpr float kMixerFloorDb = -80.0f;

    // Authored; the chosen controller button is tinted with kSelectedColor instead.
    engine::Color _selectedControllerColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Highlight moved onto the chosen tab button.
    engine::Ref<engine::SceneObject> _selectedOptionImage;
    // Tab buttons, siblings under one parent, in page order; `_values` holds the pages in that order.
    std::vector<engine::Ref<engine::Button>> _optionButtons;
    std::vector<engine::Ref<engine::SceneObject>> _values;
    // 0: steering wheel; 1: touch-screen buttons.
    std::vector<engine::Ref<engine::Button>> _mobileControllerBtns;
    std::vector<engine::Ref<engine::Toggle>> _qualityToggles;
    engine::Ref<engine::Slider> _sfxVolumeSlider;
    // Its exposed parameter "volume" receives the level in decibels.
    engine::AssetRef<engine::AudioMixer> _sfxAudioMixer;
    engine::AssetRef<FloatEventChannelSO> _changeSFXVolumeChannel;
    int _currentPageIndex = 0;

    void WhenStarted() override;

    // Hides the current page and shows page `index`, with the highlight on its tab.
    void SelectOption(int index);
    // 0 steering wheel, 1 touch-screen buttons (other values are stored and change nothing else).
    void SetMobileController(int index);
    // Applies platform quality level `index` (3, 4 or 5) and stores `index` − 3.
    void SetQuality(int index);
    // Applies a linear volume, 0 (silence) to 1.
    void SetSFXVolume(float normalizedVolume);

    // 20 log10(v) decibels, never below kMixerFloorDb (a volume of 0 is the floor, not −∞).
    static float NormalizedToMixerValue(float normalizedValue);
    // The stored quality choice 0 to 2; the default, with a warning, for anything else.
    static int StoredQualityIndex(engine::Engine& engine);
    // Applies the stored quality choice to the platform: at boot, so that the game runs at the
    // player's quality before the settings window was ever opened.
    static void ApplyStoredQuality(engine::Engine& engine);

    static void Reflect(engine::TypeBuilder<SettingsPanel>& t) {
        t.Field("_selectedControllerColor", &SettingsPanel::_selectedControllerColor)
            .Field("_selectedOptionImage", &SettingsPanel::_selectedOptionImage)
            .Field("_optionButtons", &SettingsPanel::_optionButtons)
            .Field("_values", &SettingsPanel::_values)
            .Field("_mobileControllerBtns", &SettingsPanel::_mobileControllerBtns)
            .Field("_qualityToggles", &SettingsPanel::_qualityToggles)
            .Field("_sfxVolumeSlider", &SettingsPanel::_sfxVolumeSlider)
            .Field("_sfxAudioMixer", &SettingsPanel::_sfxAudioMixer)
            .Field("_changeSFXVolumeChannel", &SettingsPanel::_changeSFXVolumeChannel)
            .Field("_currentPageIndex", &SettingsPanel::_currentPageIndex)
            .Operation("SelectOption", &SettingsPanel::SelectOption)
            .Operation("SetMobileController", &SettingsPanel::SetMobileController)
            .Operation("SetQuality", &SettingsPanel::SetQuality)
            .Operation("SetSFXVolume", &SettingsPanel::SetSFXVolume);
    }

  private:
    void SetupQualityToggles();
    void Tint(size_t button, const engine::Color& color);
};

}  // namespace qm::game
