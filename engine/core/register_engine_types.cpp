#include "engine/register_engine_types.h"

#include <mutex>

#include "engine/platform/project_settings.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/button.h"

namespace qm::engine {

void RegisterEngineTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry& types = TypeRegistry::Global();
        types.Register<ProjectSettings>("ProjectSettings");
        types.Register<Button>("Button");
    });
}

}  // namespace qm::engine
