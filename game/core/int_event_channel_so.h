#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A channel carrying one int. Raised with nobody subscribed it does nothing.
class IntEventChannelSO : public engine::DataAsset {
  public:
    engine::CallbackList<void(int)> OnEventRaised{"OnEventRaised"};

    void RaiseEvent(int value);

    static void Reflect(engine::TypeBuilder<IntEventChannelSO>& t) {
        t.Operation("RaiseEvent", &IntEventChannelSO::RaiseEvent);
    }
};

}  // namespace qm::game
