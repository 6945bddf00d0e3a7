/*
 * Moves a highlight from one choice to the next as a timed routine, and re-parents the images that
 * mark or back a choice. The caller's flag and reference carry the state between runs.
 */
#include "game/menus/choice_highlight.h"

#include <glm/glm.hpp>

#include "packages/tween/tweens.h"

namespace qm::game {

namespace {
constexpr float kGrowth = 0.1f;
constexpr float kSeconds = 0.05f;
}  // namespace

engine::Routine RunChoiceHighlight(bool& isSelecting, engine::Ref<engine::SceneObject>& selected,
                                   engine::SceneObject& next,
                                   std::function<void(engine::SceneObject&)> place) {
    isSelecting = true;
    if (engine::SceneObject* previous = selected.Get()) {
        // The change is added to the current scale, so a choice at 1.1 returns to 1.0; choosing
        // the same object again shrinks it and then grows it back.
        tween::ScaleTo(*previous, glm::vec3(-kGrowth), kSeconds).SetRelative();
        co_await engine::WaitSeconds{kSeconds};
    }
    selected.Reset(&next);
    place(next);
    if (engine::SceneObject* chosen = selected.Get()) {
        tween::ScaleTo(*chosen, glm::vec3(kGrowth), kSeconds).SetRelative();
    }
    co_await engine::WaitSeconds{kSeconds};
    isSelecting = false;
}

void MoveHighlight(engine::SceneObject& highlight, engine::SceneObject& choice, bool keepWorld,
                   const glm::vec3& localPosition) {
    // Keeping the world placement keeps its rotation and scale; the position is set right after.
    highlight.SetParent(&choice, keepWorld);
    highlight.GetTransform().SetLocalPosition(localPosition);
}

void MoveBackgroundUnder(engine::SceneObject& background, engine::SceneObject& parent, bool keepWorld) {
    background.SetParent(&parent, keepWorld);
    // Sibling order belongs to the parent, so this must follow SetParent.
    background.MoveToFirst();
}

}  // namespace qm::game
