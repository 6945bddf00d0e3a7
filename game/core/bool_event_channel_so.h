#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A channel carrying one bool. Raised with nobody subscribed it does nothing.
class BoolEventChannelSO : public engine::DataAsset {
  public:
    engine::CallbackList<void(bool)> OnEventRaised{"OnEventRaised"};

    void RaiseEvent(bool value);

    static void Reflect(engine::TypeBuilder<BoolEventChannelSO>& t) {
        t.Operation("RaiseEvent", &BoolEventChannelSO::RaiseEvent);
    }
};

}  // namespace qm::game
