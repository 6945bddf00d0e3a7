/*
 * Builds transform tweens by handing Property a getter and setter pair, so the target object also
 * supplies the engine whose runner is used.
 */
#include "packages/tween/tweens.h"

namespace qm::tween {

Sequence MakeSequence(engine::Engine& engine) {
    return Runner(engine).MakeSequence();
}

Tween ScaleTo(engine::SceneObject& object, const glm::vec3& end, float duration) {
    return Property(
        object, [](const engine::SceneObject& o) { return o.GetTransform().LocalScale(); },
        [](engine::SceneObject& o, const glm::vec3& v) { o.GetTransform().SetLocalScale(v); }, end, duration);
}

Tween MoveLocalTo(engine::SceneObject& object, const glm::vec3& end, float duration) {
    return Property(
        object, [](const engine::SceneObject& o) { return o.GetTransform().LocalPosition(); },
        [](engine::SceneObject& o, const glm::vec3& v) { o.GetTransform().SetLocalPosition(v); }, end,
        duration);
}

Tween MoveLocalAxisTo(engine::SceneObject& object, Axis axis, float end, float duration) {
    // X, Y and Z number 0, 1 and 2, so the enumerator is itself the vector index; reordering Axis
    // would move the wrong coordinate.
    const auto i = static_cast<glm::length_t>(axis);
    return Property(
        object, [i](const engine::SceneObject& o) { return o.GetTransform().LocalPosition()[i]; },
        [i](engine::SceneObject& o, float v) {
            // The position is read afresh at each write, so tweens on X and on Y of one object
            // keep each other's changes.
            glm::vec3 position = o.GetTransform().LocalPosition();
            position[i] = v;
            o.GetTransform().SetLocalPosition(position);
        },
        end, duration);
}

}  // namespace qm::tween
