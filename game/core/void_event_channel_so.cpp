#include "game/core/void_event_channel_so.h"

#include "game/core/channel_log.h"

namespace qm::game {

void VoidEventChannelSO::RaiseEvent() {
    OnEventRaised.Raise(ChannelLog(*this));
}

}  // namespace qm::game
