/*
 * Connects the settings window's widgets to the platform, the vehicle package, the mixer and the
 * saved preferences. WhenStarted applies the current values and adds the listeners; from then on
 * each widget change goes through the matching Set method, which applies it and, except for the
 * volume, stores it. ApplyStoredQuality needs no panel, only the engine.
 */
#include "game/services/settings_panel.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "game/core/preference_keys.h"
#include "packages/vehicle/vehicle_manager.h"

namespace qm::game {

void SettingsPanel::WhenStarted() {
    // Applied once by hand, since the listener added below hears only later changes.
    SetSFXVolume(_sfxVolumeSlider->Value());
    engine::Ref<SettingsPanel> self(this);
    _sfxVolumeSlider->ValueChangedListeners().Add(
        [self](float value) {
            if (SettingsPanel* panel = self.Get()) {
                panel->SetSFXVolume(value);
            }
        },
        this);
    for (const engine::Ref<engine::Button>& option : _optionButtons) {
        engine::Ref<engine::Button> button = option;
        option->ClickListeners().Add(
            [self, button] {
                if (SettingsPanel* panel = self.Get(); panel && button.Get()) {
                    // The page number is the tab's place among its siblings, read at the time of
                    // the click, so the scene order has to match _values.
                    panel->SelectOption(button->Owner().IndexInParent());
                }
            },
            this);
    }
    SetMobileController(GetEngine().Prefs().GetInt(PreferenceKeys::kMobileController,
                                                   PreferenceKeys::kMobileControllerDefault));
    SetupQualityToggles();
}

void SettingsPanel::SelectOption(int index) {
    // Hiding comes before showing, so choosing the page that is already open leaves it visible.
    _values.at(static_cast<size_t>(_currentPageIndex))->SetActive(false);
    _currentPageIndex = index;
    engine::SceneObject& tab = _optionButtons.at(static_cast<size_t>(index))->Owner();
    engine::SceneObject& highlight = *_selectedOptionImage;
    highlight.SetParent(&tab, true);
    highlight.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    highlight.MoveToFirst();
    _values.at(static_cast<size_t>(index))->SetActive(true);
}

void SettingsPanel::Tint(size_t button, const engine::Color& color) {
    if (engine::Image* image = _mobileControllerBtns.at(button)->Owner().Find<engine::Image>()) {
        image->color = color;
    }
}

void SettingsPanel::SetMobileController(int index) {
    if (index == 0 || index == 1) {
        vehicle::Vehicles(GetEngine()).SetMobileController(index);
        // Both buttons are tinted each time, so the earlier choice loses its highlight.
        Tint(0, index == 0 ? kSelectedColor : kUnselectedColor);
        Tint(1, index == 1 ? kSelectedColor : kUnselectedColor);
    }
    GetEngine().Prefs().SetInt(PreferenceKeys::kMobileController, index);
}

void SettingsPanel::SetupQualityToggles() {
    engine::Ref<SettingsPanel> self(this);
    for (size_t k = 0; k < _qualityToggles.size(); ++k) {
        const int level = kFirstQualityLevel + static_cast<int>(k);
        _qualityToggles[k]->ValueChangedListeners().Add(
            [self, level](bool on) {
                // Only a toggle that comes on picks a level. SetQuality switches the other toggles
                // off, and those changes must not select anything.
                if (SettingsPanel* panel = self.Get(); panel && on) {
                    panel->SetQuality(level);
                }
            },
            this);
    }
    // Comes after the listeners are added, so that a toggle coming on here reaches SetQuality.
    _qualityToggles.at(static_cast<size_t>(StoredQualityIndex(GetEngine())))->SetIsOn(true);
}

void SettingsPanel::SetQuality(int index) {
    for (size_t k = 0; k < _qualityToggles.size(); ++k) {
        // With index 4, toggle 1 is left alone, toggles 0 and 2 go off, and 1 is stored below.
        if (static_cast<int>(k) != index - kFirstQualityLevel) {
            _qualityToggles[k]->SetIsOn(false);
        }
    }
    GetEngine().App().SetQualityLevel(index);
    GetEngine().Prefs().SetInt(PreferenceKeys::kQualityLevel, index - kFirstQualityLevel);
}

int SettingsPanel::StoredQualityIndex(engine::Engine& engine) {
    const int stored =
        engine.Prefs().GetInt(PreferenceKeys::kQualityLevel, PreferenceKeys::kQualityLevelDefault);
    if (stored < 0 || stored >= kQualityChoices) {
        engine.GetLog().Warning(fmt::format("The stored QualityLevel {} is not a quality choice; using {}",
                                            stored, PreferenceKeys::kQualityLevelDefault));
        return PreferenceKeys::kQualityLevelDefault;
    }
    return stored;
}

void SettingsPanel::ApplyStoredQuality(engine::Engine& engine) {
    // A stored choice of 2 becomes platform level 5.
    engine.App().SetQualityLevel(kFirstQualityLevel + StoredQualityIndex(engine));
}

float SettingsPanel::NormalizedToMixerValue(float normalizedValue) {
    // Written as a negated comparison so that NaN also ends at the floor, along with zero and
    // negative values.
    if (!(normalizedValue > 0.0f)) {
        return kMixerFloorDb;
    }
    // 0.5 gives about -6 dB and 0.1 gives -20 dB; 0.00001 would give -100 dB and is raised to -80.
    return std::fmax(20.0f * std::log10(normalizedValue), kMixerFloorDb);
}

void SettingsPanel::SetSFXVolume(float normalizedVolume) {
    _sfxAudioMixer->SetFloat("volume", NormalizedToMixerValue(normalizedVolume));
    // Listeners on the channel get the linear volume, not the decibels sent to the mixer.
    _changeSFXVolumeChannel->RaiseEvent(normalizedVolume);
}

}  // namespace qm::game
