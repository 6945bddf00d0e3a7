/*
 * Registers a shortcut with the UI system while it is enabled, and does nothing if there is no
 * such system. It also lists the key names for reflection.
 */
#include "engine/ui/key_shortcut.h"

#include <string>

#include "engine/core/engine_services.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

EnumNames ReflectEnum(Key) {
    EnumNames names;
    // Count is only the bound and gets no name.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        names.emplace_back(std::string(KeyName(static_cast<Key>(i))), i);
    }
    return names;
}

void KeyShortcut::WhenEnabled() {
    if (auto* ui = Services().FindExtension<UiSystem>()) {
        ui->AddShortcut(*this);
    }
}

void KeyShortcut::WhenDisabled() {
    if (auto* ui = Services().FindExtension<UiSystem>()) {
        ui->RemoveShortcut(*this);
    }
}

}  // namespace qm::engine
