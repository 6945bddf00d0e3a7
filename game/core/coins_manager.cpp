/*
 * Keeps the coin total in the bound store and announces changes to it.
 */
#include "game/core/coins_manager.h"

#include "engine/platform/preferences.h"
#include "game/core/preference_keys.h"

namespace qm::game {

int CoinsManager::TotalCoins() {
    return _prefs ? _prefs->GetInt(PreferenceKeys::kTotalCoins, 0) : 0;
}

void CoinsManager::SetTotalCoins(int value) {
    if (!_prefs) {
        return;
    }
    // With 5 stored, setting 5 notifies nobody; setting 8 passes 8 while TotalCoins() still
    // returns 5.
    if (value != TotalCoins()) {
        OnCoinsChanged.Raise(_log, value);
    }
    _prefs->SetInt(PreferenceKeys::kTotalCoins, value);
}

void CoinsManager::Bind(engine::Preferences* prefs, engine::Log* log) {
    _prefs = prefs;
    _log = prefs ? log : nullptr;
}

}  // namespace qm::game
