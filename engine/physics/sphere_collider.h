#pragma once

#include "engine/physics/collider.h"

namespace qm::engine {

// A sphere of `radius` metres, centred on Center(); scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
  public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    void BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const override;

    static void Reflect(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::_radius); }

  private:
    float _radius = 0.5f;
};

}  // namespace qm::engine
