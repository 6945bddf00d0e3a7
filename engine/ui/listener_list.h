#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace qm::engine {

using ListenerHandle = uint64_t;

// The C++ listeners of a widget event (a click, a value change).
// - Add appends and returns a handle for Remove. With an `owner`, the listener is dropped silently
//   once that object is destroyed.
// - Raise calls the listeners in order. One added during a raise is first called by the next raise;
//   one removed during a raise before its turn is not called. Raises may nest.
// - Each call is guarded: a listener that throws is logged with the raising widget's path, and the
//   rest are still called.
// Main thread only.
template <class... Args>
class ListenerList {
  public:
    // `what` names the event in logged errors; it must outlive the list (a string literal).
    explicit ListenerList(const char* what) : _what(what) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    ListenerHandle Add(std::function<void(Args...)> listener, const Object* owner = nullptr) {
        auto entry = std::make_unique<Entry>();
        entry->handle = ++_lastHandle;
        entry->call = std::move(listener);
        if (owner) {
            entry->owner = owner->Life();
            entry->owned = true;
        }
        _entries.push_back(std::move(entry));
        return _lastHandle;
    }

    // False when no listener has that handle (already removed, or never added).
    bool Remove(ListenerHandle handle) {
        for (auto& entry : _entries) {
            if (entry->handle == handle && !entry->removed) {
                entry->removed = true;
                Compact();
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& entry : _entries) {
            entry->removed = true;
        }
        Compact();
    }

    // Listeners a raise would call now.
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->Live(); }));
    }

    // `source` is the widget raising the event; its engine's log receives the errors.
    void Raise(const Component& source, Args... args) {
        Log& log = source.GetEngine().GetLog();
        const size_t count = _entries.size();
        ++_raising;
        for (size_t i = 0; i < count; ++i) {
            // Entries are heap-held, so one stays put while a listener adds others.
            Entry* entry = _entries[i].get();
            if (!entry->Live()) {
                entry->removed = true;
                continue;
            }
            Guarded(
                log, [&] { return source.DebugPath(); }, _what, [&] { entry->call(args...); });
        }
        --_raising;
        Compact();
    }

  private:
    struct Entry {
        ListenerHandle handle = 0;
        std::function<void(Args...)> call;
        std::weak_ptr<LifeToken> owner;
        bool owned = false;
        bool removed = false;

        bool Live() const { return !removed && !(owned && owner.expired()); }
    };

    void Compact() {
        if (_raising == 0) {
            std::erase_if(_entries, [](const auto& e) { return e->removed; });
        }
    }

    const char* _what;
    std::vector<std::unique_ptr<Entry>> _entries;
    ListenerHandle _lastHandle = 0;
    int _raising = 0;
};

}  // namespace qm::engine
