/*
 * Stores only local position, rotation and scale, and derives world values by recursing through
 * the owner's parents; the world setters convert back through the same chain. Nothing is cached,
 * so a world query costs more the deeper the object sits.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"

namespace qm::engine {

namespace {
const Transform* ParentOf(const Transform& t) {
    const SceneObject* parent = t.Owner().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}
}  // namespace

glm::vec3 Transform::LocalEulerDegrees() const {
    return glm::degrees(
        glm::vec3(glm::pitch(_localRotation), glm::yaw(_localRotation), glm::roll(_localRotation)));
}

void Transform::SetLocalEulerDegrees(const glm::vec3& degrees) {
    _localRotation = glm::normalize(glm::quat(glm::radians(degrees)));
}

glm::mat4 Transform::LocalMatrix() const {
    // Scale applies first, then rotation, then translation: with no rotation, scale 2 and position
    // 5 take x = 1 to 7.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    const Transform* parent = ParentOf(*this);
    // The parent's matrix is enough, since an object's own rotation and scale do not move its
    // origin.
    return parent ? glm::vec3(parent->WorldMatrix() * glm::vec4(_localPosition, 1.0f)) : _localPosition;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = ParentOf(*this);
    return parent ? glm::normalize(parent->Rotation() * _localRotation) : _localRotation;
}

glm::vec3 Transform::WorldScale() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->WorldScale() * _localScale : _localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = ParentOf(*this);
    // The parent matrix needs an inverse, so no ancestor may have a scale of 0 on an axis.
    _localPosition = parent ? glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentOf(*this);
    // Takes the parent's turn off first: for yaw alone, world 90 under parent 30 stores 60
    // degrees.
    _localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
}

void Transform::SetPose(const glm::vec3& world, const glm::quat& rotation) {
    // The order is free, as both calls read only the parent chain.
    SetPosition(world);
    SetRotation(rotation);
}

glm::vec3 Transform::ToWorld(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::ToLocal(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace qm::engine
