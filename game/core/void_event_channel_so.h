#pragma once

#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"
#include "game/core/callback_list.h"

namespace qm::game {

// A channel without arguments. Raised with nobody subscribed it does nothing.
class VoidEventChannelSO : public engine::DataAsset {
  public:
    CallbackList<> OnEventRaised{"OnEventRaised"};

    void RaiseEvent();

    static void Reflect(engine::TypeBuilder<VoidEventChannelSO>& t) {
        t.Operation("RaiseEvent", &VoidEventChannelSO::RaiseEvent);
    }
};

}  // namespace qm::game
