/*
 * Gives a voice three states; a value-initialized one is Stopped.
 */
#pragma once

namespace qm::engine {

enum class VoiceState { Stopped, Playing, Paused };

}  // namespace qm::engine
