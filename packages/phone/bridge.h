#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine_extension.h"
#include "engine/core/ref.h"
#include "packages/phone/phone_class.h"
#include "packages/phone/phone_object.h"

namespace qm::engine {
class Engine;
}

namespace qm::phone {

class ShareSheet;
namespace internal {
struct ClassDefinition;
}

// The bridge to the phone's runtime classes and objects, reached by name. On the desktop it answers
// for the few classes the game uses: the intent class ("android.content.Intent": its constructor
// without arguments, ACTION_SEND and the EXTRA_ names, setAction, setType, putExtra and the static
// createChooser), the activity the game runs in, read from the static field "currentActivity" of
// kPlayerClass, and that activity's startActivity. Starting a share sends (directly or through a
// chooser) opens the share sheet: an overlay of kShareSheetTemplate on top of the active scene that
// shows the subject and the text with Copy and Close; it takes the application's focus while it is
// open and gives it back when it closes, as the phone's sheet does. Main thread only. Reach it with
// PhoneBridge(engine).
class Bridge final : public engine::EngineExtension {
  public:
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kActivityClass = "android.app.Activity";
    // The platform's player class, whose static field "currentActivity" is the game's activity.
    static constexpr const char* kPlayerClass = "com.fenwater.platform.GamePlayer";
    static constexpr const char* kShareSheetTemplate = "templates/phone/ShareSheet";

    explicit Bridge(engine::Engine& engine);
    ~Bridge() override;
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // The class named `name`; throws BridgeError when the runtime has none.
    PhoneClass FindClass(std::string_view name) const;

    // The share sheet open now; null when none is.
    ShareSheet* OpenSheet() const;
    // Opens the share sheet (or shows the new share in the one already open) and takes the focus.
    // Throws BridgeError when there is no scene to show it in or no sheet to show.
    void ShowShareSheet(const std::string& title, const std::string& subject, const std::string& text);

  private:
    internal::ClassDefinition& Define(std::string name);
    void DefineIntent();
    void DefineActivity();
    void StartActivity(const PhoneObject& intent);

    engine::Engine& _engine;
    std::map<std::string, std::unique_ptr<internal::ClassDefinition>, std::less<>> _classes;
    PhoneObject _activity;
    engine::Ref<ShareSheet> _sheet;
};

// The engine's bridge, added on first use.
Bridge& PhoneBridge(engine::Engine& engine);

}  // namespace qm::phone
