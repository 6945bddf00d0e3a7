/*
 * Enters the settings and UI types into the global type registry under fixed names, once per
 * process however often it is called.
 */
#include "engine/register_engine_types.h"

#include <mutex>

#include "engine/platform/project_settings.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace qm::engine {

void RegisterEngineTypes() {
    static std::once_flag once;
    // Concurrent callers wait here until the first one finishes, so they return to a filled
    // registry.
    std::call_once(once, [] {
        TypeRegistry& types = TypeRegistry::Global();
        types.Register<ProjectSettings>("ProjectSettings");
        types.Register<Button>("Button");
        types.Register<CanvasGroup>("CanvasGroup");
        types.Register<Graphic>("Graphic");
        types.Register<Image, Graphic>("Image");
    });
}

}  // namespace qm::engine
