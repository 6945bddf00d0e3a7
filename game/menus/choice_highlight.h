#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/time/routine.h"

namespace qm::game {

// The highlight the choice windows share (mode, weather, level, country and avatar). With
// `isSelecting` true throughout: the previous choice, if any, shrinks by 0.1 (relative, 0.05 s) and
// 0.05 s pass; `next` becomes the choice and `place` records it and moves the highlight image onto
// it; then the new choice grows by 0.1 over 0.05 s and 0.05 s pass. The references must belong to
// the component that runs the routine (a routine ends with its owner's object).
engine::Routine RunChoiceHighlight(bool& isSelecting, engine::Ref<engine::SceneObject>& selected,
                                   engine::SceneObject& next,
                                   std::function<void(engine::SceneObject&)> place);

// Re-parents `highlight` under `choice` keeping its local rotation and scale (keepWorld false) or its
// world rotation and scale (keepWorld true), then puts it at `localPosition` from the choice's pivot.
void MoveHighlight(engine::SceneObject& highlight, engine::SceneObject& choice, bool keepWorld,
                   const glm::vec3& localPosition = glm::vec3(0.0f));

// Moves `background` under `parent` as its first child, so it is drawn behind the parent's content.
void MoveBackgroundUnder(engine::SceneObject& background, engine::SceneObject& parent, bool keepWorld);

}  // namespace qm::game
