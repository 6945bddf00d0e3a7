#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/runtime/engine.h"
#include "packages/tween/internal/driver.h"
#include "packages/tween/tween_runner.h"

// Every function here starts a tween at once, with the default ease (OutQuad) and game time, and
// returns its handle for further settings. `duration` is in seconds; end values are absolute unless
// the tween is made relative. A tween whose target is destroyed ends silently: no callbacks.

namespace qm::tween {

// A value reached only through `get()` → Value and `set(Value)`; nothing ends it early, so capture
// nothing that can die before it ends (or use Property). Value: float, glm::vec2/3/4, engine::Color.
template <internal::Tweenable Value, class Get, class Set>
Tween To(engine::Engine& engine, Get get, Set set, Value end, float duration) {
    using Access = internal::FreeAccess<Get, Set>;
    return Runner(engine).Make(
        std::make_unique<internal::ValueDriver<Value, Access>>(Access(std::move(get), std::move(set)), end),
        duration);
}

// A property of `target` (a scene object or component, held weakly), read with `get(const Target&)`
// and written with `set(Target&, Value)`. New kinds of target are a few lines on top of this.
template <class Target, internal::Tweenable Value, class Get, class Set>
Tween Property(Target& target, Get get, Set set, Value end, float duration) {
    using Access = internal::TargetAccess<Target, Get, Set>;
    return Runner(target.GetEngine())
        .Make(std::make_unique<internal::ValueDriver<Value, Access>>(
                  Access(target, std::move(get), std::move(set)), end),
              duration);
}

// As Property, but blendable: every frame it adds its own change since its last frame to what the
// property holds then, so blendable tweens overlapping on one property add up.
template <class Target, internal::Tweenable Value, class Get, class Set>
Tween BlendableProperty(Target& target, Get get, Set set, Value end, float duration) {
    using Access = internal::TargetAccess<Target, Get, Set>;
    return Runner(target.GetEngine())
        .Make(std::make_unique<internal::BlendDriver<Value, Access>>(
                  Access(target, std::move(get), std::move(set)), end),
              duration);
}

// A sequence on the engine's runner, to be built in the same frame (see Sequence).
Sequence MakeSequence(engine::Engine& engine);

enum class Axis { X, Y, Z };

// The object's local scale.
Tween ScaleTo(engine::SceneObject& object, const glm::vec3& end, float duration);
// The object's local position.
Tween MoveLocalTo(engine::SceneObject& object, const glm::vec3& end, float duration);
// One coordinate of the object's local position; the other two are left to other tweens.
Tween MoveLocalAxisTo(engine::SceneObject& object, Axis axis, float end, float duration);

}  // namespace qm::tween
