#pragma once

#include "engine/core/callback_list.h"

namespace qm::engine {
class Log;
class Preferences;
}  // namespace qm::engine

namespace qm::game {

// The coin total, class-wide, kept in the preferences store under "Fenwater_TotalCoins". It reads
// the store of the engine it is bound to (GameServices binds it for the engine's life); unbound,
// the total reads 0 and writes are dropped. Main thread only.
class CoinsManager {
  public:
    CoinsManager() = delete;

    // Called with the new total when a write changes it, before the value is stored: a callback
    // must use its argument, not read TotalCoins().
    inline static engine::CallbackList<void(int)> OnCoinsChanged{"OnCoinsChanged"};

    // The stored total, 0 when absent.
    static int TotalCoins();
    // Notifies OnCoinsChanged if `value` differs from the stored total, then stores `value` (also
    // when it is unchanged).
    static void SetTotalCoins(int value);

    // `prefs` and `log` must outlive the binding; null unbinds.
    static void Bind(engine::Preferences* prefs, engine::Log* log);
    static bool IsBoundTo(const engine::Preferences* prefs) { return prefs && _prefs == prefs; }
    static bool IsBound() { return _prefs != nullptr; }

  private:
    inline static engine::Preferences* _prefs = nullptr;
    inline static engine::Log* _log = nullptr;
};

}  // namespace qm::game
