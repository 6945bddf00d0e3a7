#pragma once

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

namespace qm::engine {

// A box of `size` metres (full extent along x, y and z), centred on Center().
class BoxCollider final : public Collider {
  public:
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

    void BuildShape(const glm::vec3& scale, internal::BuiltShape& out) const override;

    static void Reflect(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::_size); }

  private:
    glm::vec3 _size{1.0f};
};

}  // namespace qm::engine
