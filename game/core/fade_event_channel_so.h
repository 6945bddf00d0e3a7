#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::game {

// Fade requests: (fade in, duration in seconds, target colour). Raised with nobody subscribed it
// does nothing.
class FadeEventChannelSO : public engine::DataAsset {
  public:
    static constexpr engine::Color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kTransparentBlack{0.0f, 0.0f, 0.0f, 0.0f};

    engine::CallbackList<void(bool, float, engine::Color)> OnEventRaised{"OnEventRaised"};

    // Towards transparent black over `duration` seconds.
    void FadeIn(float duration);
    // Towards opaque black over `duration` seconds.
    void FadeOut(float duration);

    static void Reflect(engine::TypeBuilder<FadeEventChannelSO>& t) {
        t.Operation("FadeIn", &FadeEventChannelSO::FadeIn).Operation("FadeOut", &FadeEventChannelSO::FadeOut);
    }
};

}  // namespace qm::game
