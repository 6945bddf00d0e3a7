#include "game/core/load_event_channel_so.h"

#include "game/core/channel_log.h"

namespace qm::game {

void LoadEventChannelSO::RaiseEvent(GameSceneSO* sceneToLoad, bool showLoadingScreen, bool fadeScreen) {
    engine::Log* log = ChannelLog(*this);
    if (OnLoadingRequested.Empty()) {
        if (log) {
            log->Info(kNobodyListening);
        }
        return;
    }
    OnLoadingRequested.Raise(log, sceneToLoad, showLoadingScreen, fadeScreen);
}

}  // namespace qm::game
