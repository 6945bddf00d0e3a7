#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A channel carrying one float. Raised with nobody subscribed it does nothing.
class FloatEventChannelSO : public engine::DataAsset {
  public:
    engine::CallbackList<void(float)> OnEventRaised{"OnEventRaised"};

    void RaiseEvent(float value);

    static void Reflect(engine::TypeBuilder<FloatEventChannelSO>& t) {
        t.Operation("RaiseEvent", &FloatEventChannelSO::RaiseEvent);
    }
};

}  // namespace qm::game
