#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A short burst: each time its object is switched on, its children fly outwards from where they were
// authored (by `spread` times their authored offset over the burst), rise `rise` metres and shrink
// to nothing in `duration` seconds of game time; then the object switches itself off.
class Sparkle : public engine::Component {
  public:
    float duration = 0.6f;
    float spread = 3.0f;
    float rise = 0.8f;

    void WhenEnabled() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<Sparkle>& t) {
        t.Field("duration", &Sparkle::duration)
            .Field("spread", &Sparkle::spread)
            .Field("rise", &Sparkle::rise);
    }

  private:
    void Place(float progress);

    std::vector<glm::vec3> _rest;
    std::vector<glm::vec3> _restScale;
    float _elapsed = 0.0f;
};

}  // namespace qm::game
