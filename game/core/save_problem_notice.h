#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace qm::game {

// Tells the player, once each time it happens, that progress cannot be saved right now (a full disk, a
// read-only folder, another program holding the file). The store keeps the values and retries; the
// notice goes away after a while or as soon as saving works again.
class SaveProblemNotice : public engine::Component {
  public:
    // The notice, hidden as authored.
    engine::Ref<engine::SceneObject> notice;
    // Seconds of real time the notice stays up.
    float showSeconds = 6.0f;

    void WhenStarted() override;
    void EveryFrame() override;

    static void Reflect(engine::TypeBuilder<SaveProblemNotice>& t) {
        t.Field("notice", &SaveProblemNotice::notice).Field("showSeconds", &SaveProblemNotice::showSeconds);
    }

  private:
    int _told = 0;
    double _hideAt = 0.0;
    bool _showing = false;
};

}  // namespace qm::game
