#pragma once

#include <string_view>

#include "engine/render/pixel_image.h"

namespace qm::engine {

// Seamlessly tiling detail textures drawn in code, multiplied with a material's colour: "asphalt",
// "grass", "concrete", "dirt", "checker", "kerb" (red and white blocks), "brick", "facade" (walls
// with rows of windows); and "blob", a white fade in alpha for soft ground shadows (MeshKind::Blob).
// Empty for an unknown name.
PixelImage MakeProceduralTexture(std::string_view name);
bool IsProceduralTexture(std::string_view name);

}  // namespace qm::engine
