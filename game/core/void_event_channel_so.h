#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// A channel without arguments. Raised with nobody subscribed it does nothing.
class VoidEventChannelSO : public engine::DataAsset {
  public:
    engine::CallbackList<void()> OnEventRaised{"OnEventRaised"};

    void RaiseEvent();

    static void Reflect(engine::TypeBuilder<VoidEventChannelSO>& t) {
        t.Operation("RaiseEvent", &VoidEventChannelSO::RaiseEvent);
    }
};

}  // namespace qm::game
