#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

// Surface look of a mesh. Colours are authored in sRGB (as picked by eye); lighting happens in linear
// space. Alpha below 1 draws the surface blended, after the opaque ones.
struct Material {
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    // Light the surface gives off by itself (lamp heads, tail lights, painted lines at night).
    Color emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float emissiveIntensity = 1.0f;
    // A procedural texture ("asphalt", "grass", "concrete", "checker", "dirt", "kerb") or a content
    // image ("textures/name.png"); empty for none. Multiplies `color`.
    std::string texture;
    // Texture repeats per metre of mesh surface.
    float textureScale = 0.25f;
    // Highlight sharpness, 1 (matte) to 256 (polished); `specular` is its strength 0..1.
    float shininess = 16.0f;
    float specular = 0.2f;
    // Unlit: the colour as it stands (sky props, screens).
    bool unlit = false;

    bool operator==(const Material&) const = default;

    // Linear-light colour of an sRGB one.
    static glm::vec3 Linear(const Color& c) {
        return glm::pow(glm::max(glm::vec3(c.r, c.g, c.b), glm::vec3(0.0f)), glm::vec3(2.2f));
    }

    static void Reflect(TypeBuilder<Material>& t) {
        t.Field("color", &Material::color)
            .Field("emissive", &Material::emissive)
            .Field("emissiveIntensity", &Material::emissiveIntensity)
            .Field("texture", &Material::texture)
            .Field("textureScale", &Material::textureScale)
            .Field("shininess", &Material::shininess)
            .Field("specular", &Material::specular)
            .Field("unlit", &Material::unlit);
    }
};

}  // namespace qm::engine
