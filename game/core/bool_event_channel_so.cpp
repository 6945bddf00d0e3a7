/*
 * Passes each raised value to the subscribers, along with the channel's log.
 */
#include "game/core/bool_event_channel_so.h"

#include "game/core/channel_log.h"

namespace qm::game {

void BoolEventChannelSO::RaiseEvent(bool value) {
    OnEventRaised.Raise(ChannelLog(*this), value);
}

}  // namespace qm::game
