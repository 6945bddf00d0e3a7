/*
 * Hands each raised float to the callback list as it is, repeats and zero included.
 */
#include "game/core/float_event_channel_so.h"

#include "game/core/channel_log.h"

namespace qm::game {

void FloatEventChannelSO::RaiseEvent(float value) {
    OnEventRaised.Raise(ChannelLog(*this), value);
}

}  // namespace qm::game
