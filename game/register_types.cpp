#include "game/register_types.h"

#include <mutex>

#include "engine/register_engine_types.h"

namespace qm::game {

void RegisterTypes() {
    static std::once_flag once;
    std::call_once(once, [] { engine::RegisterEngineTypes(); });
}

}  // namespace qm::game
