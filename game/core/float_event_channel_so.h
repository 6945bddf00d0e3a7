#pragma once

#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "game/core/callback_list.h"

namespace qm::game {

// A channel carrying one float. Raised with nobody subscribed it does nothing.
class FloatEventChannelSO : public engine::DataAsset {
  public:
    CallbackList<float> OnEventRaised{"OnEventRaised"};

    void RaiseEvent(float value);

    static void Reflect(engine::TypeBuilder<FloatEventChannelSO>& t) {
        t.Operation("RaiseEvent", &FloatEventChannelSO::RaiseEvent);
    }
};

}  // namespace qm::game
