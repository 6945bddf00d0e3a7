/*
 * Drives a burst from elapsed game time: enabling rewinds it to progress 0, each frame advances
 * it, and Place derives the children's pose from progress alone.
 */
#include "game/gameplay/sparkle.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/runtime/engine.h"
#include "engine/time/time.h"

namespace qm::game {

void Sparkle::WhenEnabled() {
    const engine::SceneObject& self = Owner();
    // Captured again only when the child count changes: a finished burst leaves its children
    // displaced at scale 0, which must not become their rest pose.
    if (_rest.size() != self.ChildCount()) {
        _rest.clear();
        _restScale.clear();
        for (size_t i = 0; i < self.ChildCount(); ++i) {
            _rest.push_back(self.Child(i)->GetTransform().LocalPosition());
            _restScale.push_back(self.Child(i)->GetTransform().LocalScale());
        }
    }
    _elapsed = 0.0f;
    Place(0.0f);
}

void Sparkle::EveryFrame() {
    _elapsed += static_cast<float>(GetEngine().GetTime().DeltaTime());
    // A duration of zero or less ends the burst on its first frame without dividing.
    const float progress = duration > 0.0f ? std::min(_elapsed / duration, 1.0f) : 1.0f;
    Place(progress);
    if (progress >= 1.0f) {
        Owner().SetActive(false);
    }
}

void Sparkle::Place(float progress) {
    const engine::SceneObject& self = Owner();
    // With spread 3, the factor is 1 at the start, 3.25 at half progress and 4 at the end.
    const float out = 1.0f + spread * progress * (2.0f - progress);  // out-quad
    for (size_t i = 0; i < self.ChildCount() && i < _rest.size(); ++i) {
        engine::Transform& t = self.Child(i)->GetTransform();
        t.SetLocalPosition(_rest[i] * out + glm::vec3(0.0f, rise * progress, 0.0f));
        t.SetLocalScale(_restScale[i] * (1.0f - progress));
    }
}

}  // namespace qm::game
