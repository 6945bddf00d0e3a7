#pragma once

#include "engine/core/data_asset.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"

namespace qm::game {

// The log of the engine that loaded a channel asset; null for an asset made outside an engine.
inline engine::Log* ChannelLog(const engine::DataAsset& channel) {
    engine::Engine* engine = channel.GetEngine();
    return engine ? &engine->GetLog() : nullptr;
}

}  // namespace qm::game
