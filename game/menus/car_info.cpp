/*
 * Decides whether a car is locked, consulting the preferences only for cars marked lockable.
 */
#include "game/menus/car_info.h"

#include "engine/platform/preferences.h"

namespace qm::game {

bool CarInfo::IsLocked(const engine::Preferences& prefs) const {
    if (!isLocked) {
        return false;
    }
    return !prefs.HasKey(carObject->Name());
}

}  // namespace qm::game
