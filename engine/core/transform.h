#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qm::engine {

class SceneObject;

// Placement of a scene object relative to its parent. World values are derived through the parent
// chain on every call, so they are always current after a re-parent or a parent's move.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p) { _localPosition = p; }
    void SetLocalRotation(const glm::quat& r) { _localRotation = glm::normalize(r); }
    void SetLocalScale(const glm::vec3& s) { _localScale = s; }
    // Local rotation as Euler angles in degrees (pitch about x, yaw about y, roll about z).
    glm::vec3 LocalEulerDegrees() const;
    void SetLocalEulerDegrees(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Approximate world scale (exact without shear), the product of the local scales up the chain.
    glm::vec3 WorldScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetPose(const glm::vec3& world, const glm::quat& rotation);

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 ToWorld(const glm::vec3& local) const;
    glm::vec3 ToLocal(const glm::vec3& world) const;

    SceneObject& Owner() const { return _owner; }

  private:
    SceneObject& _owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace qm::engine
