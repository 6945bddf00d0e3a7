/*
 * Passes the requested rate to the engine's RenderSystem, and does nothing when the engine has
 * none.
 */
#include "engine/runtime/scene_redraw_rate.h"

#include "engine/render/render_system.h"
#include "engine/runtime/engine.h"

namespace qm::engine {

void SceneRedrawRate::Apply(float perSecond) {
    if (auto* render = GetEngine().FindExtension<RenderSystem>()) {
        render->SetSceneRedrawRate(perSecond);
    }
}

}  // namespace qm::engine
