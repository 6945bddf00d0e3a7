/*
 * Hands each raised int to the callback list without filtering or range checks.
 */
#include "game/core/int_event_channel_so.h"

#include "game/core/channel_log.h"

namespace qm::game {

void IntEventChannelSO::RaiseEvent(int value) {
    OnEventRaised.Raise(ChannelLog(*this), value);
}

}  // namespace qm::game
