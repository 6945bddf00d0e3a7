/*
 * Turns each fade call into one raise of the shared callback list, the flag giving the direction
 * and the colour the end state.
 */
#include "game/core/fade_event_channel_so.h"

#include "game/core/channel_log.h"

namespace qm::game {

void FadeEventChannelSO::FadeIn(float duration) {
    OnEventRaised.Raise(ChannelLog(*this), true, duration, kTransparentBlack);
}

void FadeEventChannelSO::FadeOut(float duration) {
    OnEventRaised.Raise(ChannelLog(*this), false, duration, kOpaqueBlack);
}

}  // namespace qm::game
