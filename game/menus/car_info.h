#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {
class Preferences;
}

namespace qm::game {

// The lock record of one showroom car. A lockable car is unlocked for good once the preferences
// hold a key named exactly like its object (any value).
struct CarInfo {
    engine::Ref<engine::SceneObject> carObject;
    bool isLocked = false;
    // Shown on the showroom's name plate and price tag (optional).
    std::string displayName;
    int price = 0;

    bool IsLocked(const engine::Preferences& prefs) const;

    static void Reflect(engine::TypeBuilder<CarInfo>& t) {
        t.Field("carObject", &CarInfo::carObject)
            .Field("isLocked", &CarInfo::isLocked)
            .Field("displayName", &CarInfo::displayName)
            .Field("price", &CarInfo::price);
    }
};

}  // namespace qm::game
