/*
 * Copies text between the engine's strings and SDL's clipboard.
 */
#include "engine/platform/sdl/sdl_clipboard.h"

#include <string>

#include <SDL.h>

namespace qm::engine {

bool SdlClipboard::SetText(std::string_view text) {
    // A string_view need not end in a null character, which SDL's C string requires.
    const std::string copy(text);
    return SDL_SetClipboardText(copy.c_str()) == 0;
}

std::optional<std::string> SdlClipboard::Text() const {
    if (SDL_HasClipboardText() != SDL_TRUE) {
        return std::nullopt;
    }
    char* text = SDL_GetClipboardText();
    if (!text) {
        return std::nullopt;
    }
    std::string result(text);
    // SDL hands over ownership of the buffer, so it is freed once copied.
    SDL_free(text);
    return result;
}

}  // namespace qm::engine
