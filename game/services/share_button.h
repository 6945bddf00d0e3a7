#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"

namespace qm::game {

// A share button: opens the phone's share sheet with an invitation that carries the game's store
// link. While a share is in progress further presses are ignored; the share is over when the
// application has its focus back.
class ShareButton : public engine::Component {
  public:
    static constexpr const char* kMessagePrefix = "Get Quillmark from this link: ";
    static constexpr const char* kSubject = "Play Quillmark on your phone";
    static constexpr const char* kTitle = "Share your high score";
    static constexpr const char* kMimeType = "text/plain";

    engine::Ref<engine::Button> shareButton;
    bool isFocus = true;
    bool isProcessing = false;
    // Set where the game runs inside the engine's editor: no share sheet is opened there. The
    // desktop build has no editor, so it stays false.
    bool runsInEditor = false;

    void WhenStarted() override;
    void WhenFocusChanged(bool focus) override { isFocus = focus; }

    // Starts a share unless one is in progress.
    void ShareText();
    engine::Routine ShareTextInAnroid();

    // "Get Quillmark from this link: " + the store's web page of the application's package.
    std::string Message() const;

    static void Reflect(engine::TypeBuilder<ShareButton>& t) {
        t.Field("shareButton", &ShareButton::shareButton)
            .Field("isFocus", &ShareButton::isFocus)
            .Field("isProcessing", &ShareButton::isProcessing)
            .Operation("ShareText", &ShareButton::ShareText);
    }
};

}  // namespace qm::game
