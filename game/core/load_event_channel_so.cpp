/*
 * Passes scene-load requests to the channel's subscribers, from typed code directly or from
 * loosely typed arguments that are checked first and then take the same path.
 */
#include "game/core/load_event_channel_so.h"

#include <stdexcept>

#include "game/boot/game_scene_so.h"
#include "game/core/channel_log.h"

namespace qm::game {

void LoadEventChannelSO::RaiseEvent(GameSceneSO* sceneToLoad, bool showLoadingScreen, bool fadeScreen) {
    engine::Log* log = ChannelLog(*this);
    if (OnLoadingRequested.Empty()) {
        // With no log either, the request is dropped silently.
        if (log) {
            log->Info(kNobodyListening);
        }
        return;
    }
    OnLoadingRequested.Raise(log, sceneToLoad, showLoadingScreen, fadeScreen);
}

void LoadEventChannelSO::RaiseFromArguments(LoadEventChannelSO& self,
                                            const std::vector<engine::RaiseArgument>& args) {
    // Indexes are zero-based but messages count from one: a bad flag(1) reports "argument 2".
    const auto flag = [&](size_t i) {
        const engine::OperationArgument& a = args.at(i).literal;
        if (a.kind != engine::OperationArgument::Kind::Bool) {
            throw std::invalid_argument("argument " + std::to_string(i + 1) + " must be true or false");
        }
        return a.boolean;
    };
    if (args.size() != 3) {
        throw std::invalid_argument("the load channel takes a scene asset and two flags");
    }
    GameSceneSO* scene = args[0].AssetAs<GameSceneSO>();
    // A null scene passes only when no asset was given and the literal is None; an asset of
    // another type is refused rather than treated as null.
    if (!scene && (args[0].asset || args[0].literal.kind != engine::OperationArgument::Kind::None)) {
        throw std::invalid_argument("argument 1 must be a GameSceneSO asset");
    }
    self.RaiseEvent(scene, flag(1), flag(2));
}

}  // namespace qm::game
