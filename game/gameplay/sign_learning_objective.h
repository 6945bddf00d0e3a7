#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/required_references.h"

namespace qm::game {

// The banner that teaches a level's sign: it slides in with the sign's picture and the instruction
// while the driving controls are hidden, shows the controls again after 4 s of game time, and slides
// out half a second later.
class SignLearningObjective : public engine::Component, public RequiresReferences {
  public:
    static constexpr float kBannerShift = 300.0f;
    static constexpr double kReadingSeconds = 4.0;
    static constexpr double kBeforeLeavingSeconds = 0.5;

    engine::Ref<engine::SceneObject> _controls;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Text> _objectiveText;
    engine::Ref<engine::Image> _trafficSignImage;
    // Sprite name of the sign taught here.
    std::string _signSprite;
    std::string _objective;

    std::vector<std::string_view> MissingReferences() const override;
    void WhenStarted() override;

    static void Reflect(engine::TypeBuilder<SignLearningObjective>& t) {
        t.Field("_controls", &SignLearningObjective::_controls)
            .Field("_canvasGroup", &SignLearningObjective::_canvasGroup)
            .Field("_objectiveText", &SignLearningObjective::_objectiveText)
            .Field("_trafficSignImage", &SignLearningObjective::_trafficSignImage)
            .Field("_signSprite", &SignLearningObjective::_signSprite)
            .Field("_objective", &SignLearningObjective::_objective);
    }

  private:
    engine::Routine ShowObjective();
};

}  // namespace qm::game
