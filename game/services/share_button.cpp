/*
 * Builds a text message with the store link and sends it through the phone bridge as a share
 * intent. A click calls ShareText, which starts the routine unless isProcessing is set; the
 * routine sets that flag, opens the sheet, and clears the flag once isFocus is true or the bridge
 * fails. WhenFocusChanged keeps isFocus current between those steps.
 */
#include "game/services/share_button.h"

#include "engine/platform/application.h"
#include "engine/runtime/engine.h"
#include "packages/phone/bridge.h"
#include "packages/phone/bridge_error.h"
#include "packages/phone/phone_class.h"
#include "packages/phone/phone_object.h"

namespace qm::game {

void ShareButton::WhenStarted() {
    // Read once here, because WhenFocusChanged reports only later changes.
    isFocus = GetEngine().App().HasFocus();
    engine::Ref<ShareButton> self(this);
    shareButton->ClickListeners().Add(
        [self] {
            if (ShareButton* button = self.Get()) {
                button->ShareText();
            }
        },
        this);
}

std::string ShareButton::Message() const {
    const engine::Application& app = GetEngine().App();
    return kMessagePrefix + app.StorePageAddress(app.PackageIdentifier());
}

void ShareButton::ShareText() {
    if (!isProcessing) {
        StartRoutine(ShareTextInAnroid());
    }
}

engine::Routine ShareButton::ShareTextInAnroid() {
    // Built before the flag is set, so an exception from here cannot leave the button blocked.
    const std::string message = Message();
    isProcessing = true;
    if (!runsInEditor) {
        try {
            phone::Bridge& bridge = phone::PhoneBridge(GetEngine());
            const phone::PhoneClass intentClass = bridge.FindClass(phone::Bridge::kIntentClass);
            const phone::PhoneObject intent = intentClass.Construct();
            // The action and the extra keys are read from the phone's own class, so their values
            // are not repeated here.
            intent.Invoke("setAction", {intentClass.Field("ACTION_SEND")});
            intent.Invoke("setType", {kMimeType});
            intent.Invoke("putExtra", {intentClass.Field("EXTRA_SUBJECT"), kSubject});
            intent.Invoke("putExtra", {intentClass.Field("EXTRA_TEXT"), message});
            const phone::PhoneClass player = bridge.FindClass(phone::Bridge::kPlayerClass);
            const phone::PhoneObject activity = player.Field("currentActivity").AsObject();
            // The chooser wraps the intent, and it is the chooser that the current activity
            // starts.
            const phone::Value chooser = intentClass.Invoke("createChooser", {intent, kTitle});
            activity.Invoke("startActivity", {chooser});
        } catch (const phone::BridgeError&) {
            // The error is the bridge's to report (the engine logs it); the button must not stay
            // stuck waiting for a sheet that never opened.
            isProcessing = false;
            throw;
        }
    }
    co_await engine::WaitUntil{[this] { return isFocus; }};
    isProcessing = false;
}

}  // namespace qm::game
