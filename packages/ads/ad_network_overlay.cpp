/*
 * Runs a full-screen advertisement from Present to CloseOverlay, with _showing as the single
 * record of what is on screen. Present refuses or opens; OpenOverlay builds the objects, holds the
 * game and queues the opening events. StepOverlay then derives the close button, the status text,
 * the reward and the forced close from the real time since openedAt. Every way of closing goes
 * through CloseOverlay, which gives the game back before it clears _showing. Events carry the
 * advertisement's life token, since its handle may be destroyed before they run.
 */
#include "packages/ads/ad_network.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_reader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/events/pointer_event.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "packages/ads/ad_stage.h"
#include "packages/ads/internal/banner_view.h"
#include "packages/ads/internal/creative_builder.h"
#include "packages/ads/internal/house_ads.h"
#include "packages/ads/internal/showing_ad.h"

// The full-screen advertisement on screen: showing it, holding the game behind it, its countdowns
// and its close.
namespace qm::ads {

namespace {

// Waits end when the clock reaches them within this, as the engine's own waits do.
constexpr double kClockSlack = 1e-6;
constexpr const char* kOverlayName = "AdOverlay";

}  // namespace

// The checks go in order and the first that fails names the fault, so an advertisement that is not
// ready reports NotReady even while another is showing. A refusal is reported through openFailed,
// not to the caller directly.
void AdNetwork::Present(FullScreenAd& ad) {
    std::optional<AdFault> fault;
    if (!ad.IsReady()) {
        fault =
            AdFault{AdFault::Code::NotReady, "the advertisement was shown already, discarded or has expired"};
    } else if (_showing) {
        fault = AdFault{AdFault::Code::AnotherAdShowing, "another advertisement is on the screen"};
    } else if (!CurrentStage()) {
        fault = AdFault{AdFault::Code::NoStage, "there is no stage to draw the advertisement on"};
    }
    // Set after the IsReady check and also when the show is refused, so a refused attempt marks
    // the advertisement as presented too.
    ad._presented = true;
    if (fault) {
        Deliver(ad._life, [&ad, fault = *fault] {
            if (ad.events.openFailed) {
                const auto copy = ad.events.openFailed;
                copy(fault);
            }
        });
        return;
    }
    OpenOverlay(ad);
}

// Needs a current stage and no advertisement on screen; Present has checked both.
void AdNetwork::OpenOverlay(FullScreenAd& ad) {
    AdStage& stage = *CurrentStage();
    const internal::HouseAd* creative = internal::FindHouseAd(ad._details.creative);
    if (!creative) {
        creative = &internal::HouseAds().front();
    }
    _showing = std::make_unique<internal::ShowingAd>();
    internal::ShowingAd& showing = *_showing;
    showing.ad = &ad;
    showing.life = ad._life;
    showing.format = ad._format;
    showing.onPrize = ad._onPrize;
    // Countdowns use real time because Hold stops game time; on game time they would never end.
    showing.openedAt = _engine.GetTime().RealTime();
    showing.parts = internal::BuildFullScreen(stage.Owner(), *creative, ad._format, kOverlayName);
    showing.root.Reset(showing.parts.root);
    if (auto* close = showing.parts.close ? showing.parts.close->Find<engine::Button>() : nullptr) {
        close->ClickListeners().Add([this] { CloseShowing(); });
    }
    for (engine::Button* button : showing.parts.clickables) {
        button->ClickListeners().Add([this, target = &ad, life = std::weak_ptr<int>(ad._life)] {
            if (!life.expired() && target->events.clicked) {
                Deliver(life, target->events.clicked);
            }
        });
    }
    Hold();
    // Sets the close button and status text before the first frame is drawn. It may already close
    // the overlay, for instance when longestShowSeconds is 0, so the showing reference must not be
    // used after this call.
    StepOverlay();

    const AdRevenue revenue{Settings().ValueMicrosOf(ad._format), Settings().currencyCode};
    Deliver(ad._life, [&ad] {
        if (ad.events.opened) {
            const auto copy = ad.events.opened;
            copy();
        }
    });
    Deliver(ad._life, [&ad] {
        if (ad.events.impression) {
            const auto copy = ad.events.impression;
            copy();
        }
    });
    Deliver(ad._life, [&ad, revenue] {
        if (ad.events.paid) {
            const auto copy = ad.events.paid;
            copy(revenue);
        }
    });
}

// Each flag is set only for what was really changed here. If the game had already paused its
// sound, pausedSound is not set and Release leaves the sound paused.
void AdNetwork::Hold() {
    internal::ShowingAd& showing = *_showing;
    engine::Time& time = _engine.GetTime();
    showing.timeScale = time.TimeScale();
    if (showing.timeScale != 0.0f) {
        time.SetTimeScale(0.0f);
        showing.stoppedTime = true;
    }
    if (auto* audio = _engine.FindExtension<engine::AudioSystem>(); audio && !audio->ListenerPaused()) {
        audio->SetListenerPaused(true);
        showing.pausedSound = true;
    }
    engine::Input& input = _engine.GetInput();
    if (!input.AxesHeld()) {
        input.SetAxesHeld(true);
        showing.heldAxes = true;
    }
    if (auto* ui = _engine.FindExtension<engine::UiSystem>()) {
        // A widget under the overlay must not keep a press or the keyboard focus through it.
        ui->SetFocus(nullptr);
        ui->QueuePointer(engine::PointerEvent::Leave(0));
        // Pointer 0 has had its leave event above, whether or not it is listed, so it is skipped
        // here.
        for (const engine::Pointer& p : input.Pointers()) {
            if (p.id != 0) {
                ui->QueuePointer(engine::PointerEvent::Leave(p.id));
            }
        }
    }
}

// Undoes what Hold noted. A game running at 0.5 gets 0.5 back, but if something set the scale to 1
// during the show, it stays 1. Reads _showing, so it must run before that is cleared.
void AdNetwork::Release() {
    internal::ShowingAd& showing = *_showing;
    engine::Time& time = _engine.GetTime();
    // Whoever changed the time scale while the advertisement showed keeps their value.
    if (showing.stoppedTime && time.TimeScale() == 0.0f) {
        time.SetTimeScale(showing.timeScale);
    }
    if (auto* audio = _engine.FindExtension<engine::AudioSystem>(); audio && showing.pausedSound) {
        audio->SetListenerPaused(false);
    }
    if (showing.heldAxes) {
        _engine.GetInput().SetAxesHeld(false);
    }
}

// May end in CloseOverlay, which frees the record, so both of those branches return at once.
void AdNetwork::StepOverlay() {
    if (!_showing) {
        return;
    }
    internal::ShowingAd& showing = *_showing;
    engine::SceneObject* root = showing.root.Get();
    // If the overlay's objects are gone, nobody can press the close button; closing here is what
    // releases the held game.
    if (!root || !root->IsLive() || root->IsDestroyPending()) {
        _engine.GetLog().Warning("the advertisement on screen lost its stage; it is closed");
        CloseOverlay(true);
        return;
    }
    const AdNetworkSettings& s = Settings();
    const double elapsed = _engine.GetTime().RealTime() - showing.openedAt;
    if (elapsed + kClockSlack >= s.longestShowSeconds) {
        _engine.GetLog().Warning(fmt::format("the {} advertisement was on screen for {} s; it is closed",
                                             FormatName(showing.format), s.longestShowSeconds));
        CloseOverlay(true);
        return;
    }
    // With a delay of 3 s and 1.2 s elapsed, 1.8 s remain and the text reads "Close in 2". The
    // slack is taken off before rounding up, so a remainder of 2.0000005 shows 2 and not 3.
    const double untilClosable = std::max(0.0, static_cast<double>(s.closeDelaySeconds) - elapsed);
    const bool closable = untilClosable <= kClockSlack;
    if (showing.parts.close && showing.parts.close->ActiveFlag() != closable) {
        showing.parts.close->SetActive(closable);
    }
    std::string status;
    if (showing.format == AdFormat::Rewarded) {
        const double left = static_cast<double>(s.rewardSeconds) - elapsed;
        // Granting comes before the text is chosen, so the same step already shows the reward as
        // earned.
        if (!showing.prized && left <= kClockSlack) {
            GrantPrize();
        }
        status = showing.prized
                     ? std::string("Reward earned")
                     : fmt::format("Reward in {} s", static_cast<int>(std::ceil(left - kClockSlack)));
    } else if (!closable) {
        status = fmt::format("Close in {}", static_cast<int>(std::ceil(untilClosable - kClockSlack)));
    }
    if (showing.parts.status) {
        showing.parts.status->SetText(status);
        // The text's parent is hidden while there is nothing to say, which happens once a format
        // other than Rewarded becomes closable.
        if (engine::SceneObject* chip = showing.parts.status->Owner().Parent()) {
            if (chip->ActiveFlag() == status.empty()) {
                chip->SetActive(!status.empty());
            }
        }
    }
}

// Marks the prize first so that later steps do not grant it again. The callback and prize are
// copied into the delivery because the overlay may be closed before it runs.
void AdNetwork::GrantPrize() {
    internal::ShowingAd& showing = *_showing;
    showing.prized = true;
    const AdPrize prize{Settings().prizeAmount, Settings().prizeType};
    Deliver(showing.life, [onPrize = showing.onPrize, prize] {
        if (onPrize) {
            onPrize(prize);
        }
    });
}

// Requires a showing advertisement. The root is hidden before Destroy because destruction can stay
// pending, and the picture should go at once.
void AdNetwork::CloseOverlay(bool deliverClosed) {
    if (engine::SceneObject* root = _showing->root.Get()) {
        root->SetActive(false);
        root->Destroy();
    }
    Release();
    // From here on nothing counts as showing, so another advertisement can be presented. The local
    // keeps the record alive until the closed event is queued.
    const std::unique_ptr<internal::ShowingAd> showing = std::move(_showing);
    if (deliverClosed) {
        FullScreenAd* ad = showing->ad;
        Deliver(showing->life, [ad] {
            if (ad->events.closed) {
                const auto copy = ad->events.closed;
                copy();
            }
        });
    }
}

// Closes without a closed event. It must be called before the advertisement is destroyed, because
// _showing holds a plain pointer to it.
void AdNetwork::Forget(FullScreenAd& ad) {
    if (_showing && _showing->ad == &ad) {
        CloseOverlay(false);
    }
}

std::optional<AdFormat> AdNetwork::ShowingFormat() const {
    return _showing ? std::optional<AdFormat>(_showing->format) : std::nullopt;
}

bool AdNetwork::IsShowing(const FullScreenAd& ad) const {
    return _showing && _showing->ad == &ad;
}

bool AdNetwork::CloseShowing() {
    if (!_showing) {
        return false;
    }
    CloseOverlay(true);
    return true;
}

// Moves the opening time back and lets StepOverlay do the rest. With a reward after 10 s and a
// close delay of 3 s, an advertisement opened 4 s ago counts as opened 10 s ago, so both
// countdowns reach 0.
bool AdNetwork::EarnShowing() {
    if (!_showing || _showing->format != AdFormat::Rewarded || _showing->prized) {
        return false;
    }
    // As if the countdown had run out: the reward now, and the close button with it.
    _showing->openedAt =
        std::min(_showing->openedAt, _engine.GetTime().RealTime() -
                                         std::max(Settings().rewardSeconds, Settings().closeDelaySeconds));
    StepOverlay();
    return true;
}

std::optional<double> AdNetwork::SecondsUntilClosable() const {
    if (!_showing) {
        return std::nullopt;
    }
    // Settings() is not const, so the loaded settings are read directly, or the defaults while
    // none are loaded.
    const AdNetworkSettings& s = _settings ? *_settings : _defaults;
    const double elapsed = _engine.GetTime().RealTime() - _showing->openedAt;
    return std::max(0.0, static_cast<double>(s.closeDelaySeconds) - elapsed);
}

}  // namespace qm::ads
