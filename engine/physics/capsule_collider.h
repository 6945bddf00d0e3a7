#pragma once

#include <cstdint>

#include "engine/physics/collider.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

enum class CapsuleAxis : uint8_t { X, Y, Z };
inline EnumNames ReflectEnum(CapsuleAxis) {
    return {{"X", 0}, {"Y", 1}, {"Z", 2}};
}

// A capsule along `direction`: `height` metres from end to end, caps included (never less than
// 2 × radius), centred on Center().
class CapsuleCollider final : public Collider {
  public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    CapsuleAxis Direction() const { return _direction; }
    void SetDirection(CapsuleAxis direction);

    void BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const override;

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Field("radius", &CapsuleCollider::_radius)
            .Field("height", &CapsuleCollider::_height)
            .Field("direction", &CapsuleCollider::_direction);
    }

  private:
    float _radius = 0.5f;
    float _height = 2.0f;
    CapsuleAxis _direction = CapsuleAxis::Y;
};

}  // namespace qm::engine
