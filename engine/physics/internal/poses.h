#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"

namespace qm::engine::internal {

// World pose of an object, scale left out (shapes carry it).
inline btTransform ObjectPose(const SceneObject& object) {
    return ToBt(object.GetTransform().Position(), object.GetTransform().Rotation());
}

// World pose of a collider's shape: its object's, moved by the scaled centre offset.
inline btTransform ColliderPose(const Collider& collider) {
    const Transform& t = collider.GetTransform();
    return ToBt(t.Position() + t.Rotation() * (collider.Center() * t.WorldScale()), t.Rotation());
}

}  // namespace qm::engine::internal
