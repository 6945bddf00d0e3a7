#pragma once

#include "engine/core/component.h"
#include "engine/input/key.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

EnumNames ReflectEnum(Key);

// Gamepad buttons as a shortcut names them; None for no button.
enum class ShortcutPadButton : uint8_t {
    None,
    South,
    East,
    West,
    North,
    Back,
    Start,
};
inline EnumNames ReflectEnum(ShortcutPadButton) {
    return {{"None", 0}, {"South", 1}, {"East", 2}, {"West", 3}, {"North", 4}, {"Back", 5}, {"Start", 6}};
}

// A key (and optionally a gamepad button) that presses the button or toggle on this object, as
// Enter would with the focus on it: Escape for a pause button, Enter for a window's main button.
// It fires only while a click at the widget's centre would reach it, so a shortcut under an open
// window waits; when several reachable widgets share a key, one press reaches one of them (the one
// enabled last), so the button that opens a window cannot also close it in the same frame.
class KeyShortcut final : public Component {
  public:
    Key key = Key::Unknown;
    ShortcutPadButton padButton = ShortcutPadButton::None;

    void WhenEnabled() override;
    void WhenDisabled() override;

    static void Reflect(TypeBuilder<KeyShortcut>& t) {
        t.Field("key", &KeyShortcut::key).Field("padButton", &KeyShortcut::padButton);
    }
};

}  // namespace qm::engine
