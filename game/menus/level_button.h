#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qm::game {

// One button of the level row: its number, status word, stars, padlock or traffic-sign icon, and a
// background sprite for locked and unlocked levels.
class LevelButton final : public engine::Component {
  public:
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> _levelNumText;
    engine::Ref<engine::Text> _levelStatusText;
    engine::Ref<engine::SceneObject> _lockedImage;
    engine::Ref<engine::SceneObject> _trafficSignImage;
    // Sprite names.
    std::string _lockedSprite;
    std::string _unlockedSprite;
    // In order; the first `stars` are shown.
    std::vector<engine::Ref<engine::SceneObject>> _stars;

    // Shows level `levelNum` with `levelStatus`. A locked level cannot be pressed. With
    // `showTrafficSign` the sign icon shows and the padlock and number keep their state; otherwise
    // the padlock shows only when locked and the number only when not.
    void Initialize(int levelNum, const std::string& levelStatus, bool isLocked, bool showTrafficSign,
                    int stars);

    static void Reflect(engine::TypeBuilder<LevelButton>& t) {
        t.Field("Button", &LevelButton::Button)
            .Field("_levelNumText", &LevelButton::_levelNumText)
            .Field("_levelStatusText", &LevelButton::_levelStatusText)
            .Field("_lockedImage", &LevelButton::_lockedImage)
            .Field("_trafficSignImage", &LevelButton::_trafficSignImage)
            .Field("_lockedSprite", &LevelButton::_lockedSprite)
            .Field("_unlockedSprite", &LevelButton::_unlockedSprite)
            .Field("_stars", &LevelButton::_stars);
    }
};

}  // namespace qm::game
