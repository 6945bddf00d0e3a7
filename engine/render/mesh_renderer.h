/*
 * Pairs a mesh shape with a material as plain reflected data and offers it to the render gather
 * while enabled; no drawing is done here.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/geometry/mesh_shape.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/render_registration.h"

namespace qm::engine {

// Draws a procedural mesh at its object's transform with one material.
class MeshRenderer final : public Component {
  public:
    MeshShape mesh;
    Material material;
    bool castShadows = true;

    // Joining and leaving mirror each other, so a disabled renderer is not gathered.
    void WhenEnabled() override { JoinRenderGather(*this); }
    void WhenDisabled() override { LeaveRenderGather(*this); }

    static void Reflect(TypeBuilder<MeshRenderer>& t) {
        t.Field("mesh", &MeshRenderer::mesh)
            .Field("material", &MeshRenderer::material)
            .Field("castShadows", &MeshRenderer::castShadows);
    }
};

}  // namespace qm::engine
