#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"

namespace qm::game {

// On a level object: what the player is asked to do, written by the level's author, and the level's
// number. The number stays on the driving screen. The objective banner is switched on at the start
// (a banner outside the driving screen shows over a fly-through of the course, one inside it once
// the driving screen returns) and leaves once the driving screen has been up `_bannerSeconds` of
// game time. A level that
// asks for it also shows the controls hint beside the banner, the first time only (kept in the
// preferences store).
class LevelBriefing : public engine::Component {
  public:
    std::string _objective;
    engine::Ref<engine::Text> _objectiveText;
    // "Level N", N counted from 1.
    engine::Ref<engine::Text> _levelText;
    // Hidden as authored, inside the driving screen.
    engine::Ref<engine::SceneObject> _banner;
    float _bannerSeconds = 6.0f;
    // Optional: the driving screen whose showing starts the banner's time; without it, the banner's
    // own showing does.
    engine::Ref<engine::SceneObject> _drivingScreen;
    // Optional: hidden as authored.
    engine::Ref<engine::SceneObject> _controlsHint;
    bool _showControlsHint = false;

    void WhenStarted() override;

    static void Reflect(engine::TypeBuilder<LevelBriefing>& t) {
        t.Field("_objective", &LevelBriefing::_objective)
            .Field("_objectiveText", &LevelBriefing::_objectiveText)
            .Field("_levelText", &LevelBriefing::_levelText)
            .Field("_banner", &LevelBriefing::_banner)
            .Field("_bannerSeconds", &LevelBriefing::_bannerSeconds)
            .Field("_drivingScreen", &LevelBriefing::_drivingScreen)
            .Field("_controlsHint", &LevelBriefing::_controlsHint)
            .Field("_showControlsHint", &LevelBriefing::_showControlsHint);
    }

  private:
    engine::Routine ShowBanner();
};

}  // namespace qm::game
