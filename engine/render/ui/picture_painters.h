#pragma once

#include <string_view>
#include <vector>

namespace qm::engine {

class Font;
class VectorCanvas;

// The pictures of the sprite catalogue (sprite_catalog.h lists them).
bool IsPicture(std::string_view name);
// The fixed-name pictures (parameterised ones excluded).
std::vector<std::string_view> FixedPictureNames();
void PaintPicture(std::string_view name, VectorCanvas& canvas, const Font& bold);
// Whether the picture letters text with the bold face (the signs with a number or a word).
bool IsLetteredPicture(std::string_view name);

}  // namespace qm::engine
