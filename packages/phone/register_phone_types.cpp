/*
 * Registers ShareSheet for reflection under a fixed name; the once flag lets repeated or
 * concurrent calls register it a single time.
 */
#include "packages/phone/register_phone_types.h"

#include <mutex>

#include "engine/reflect/type_registry.h"
#include "packages/phone/share_sheet.h"

namespace qm::phone {

void RegisterTypes() {
    static std::once_flag once;
    std::call_once(once, [] { engine::TypeRegistry::Global().Register<ShareSheet>("ShareSheet"); });
}

}  // namespace qm::phone
