#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine_services.h"
#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace qm::engine {

using CallbackHandle = uint64_t;

namespace internal {
struct NoResult {};
}  // namespace internal

template <class Signature>
class CallbackList;

// An ordered list of callbacks of one signature: a receiver with one of its member operations
// (Subscribe), or a function (Add, which returns a handle for Remove).
// - Subscribe appends; the same receiver and operation registered twice is called twice a raise.
//   Unsubscribe removes the most recent equal registration, if any.
// - A receiver that is an engine Object, or a function added with an `owner`, is held weakly: once
//   it is destroyed its registrations are passed over and dropped, never called.
// - Raise calls every registration in list order. One added during a raise is first called by the
//   next raise; one removed during a raise before its turn is not called. Raises may nest.
// - Every call is guarded: a callback that throws is logged (with the receiver's path when it is a
//   component, or the raising component's path) and the rest are still called. With no log the error
//   is dropped.
// - With a result type, a raise returns the result of the last callback that returned, or the
//   fallback when none did (an empty list, or every callback threw).
// Main thread only.
template <class R, class... Args>
class CallbackList<R(Args...)> {
  public:
    // `name` appears in logged errors; it must outlive the list (a string literal).
    explicit CallbackList(const char* name = "callback") : _name(name) {}
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    template <class T, class M, class... P>
    void Subscribe(T* receiver, R (M::*operation)(P...)) {
        AddMember<T>(receiver, operation);
    }
    template <class T, class M, class... P>
    void Subscribe(T* receiver, R (M::*operation)(P...) const) {
        AddMember<T>(receiver, operation);
    }
    template <class T, class M, class... P>
    void Unsubscribe(T* receiver, R (M::*operation)(P...)) {
        RemoveMember(receiver, operation);
    }
    template <class T, class M, class... P>
    void Unsubscribe(T* receiver, R (M::*operation)(P...) const) {
        RemoveMember(receiver, operation);
    }

    // With an `owner`, the function is dropped silently once that object is destroyed.
    CallbackHandle Add(std::function<R(Args...)> call, const Object* owner = nullptr) {
        std::unique_ptr<Entry> entry = NewEntry();
        entry->handle = ++_lastHandle;
        entry->call = std::move(call);
        if (owner) {
            entry->life = owner->Life();
            entry->tracked = true;
        }
        _entries.push_back(std::move(entry));
        return _lastHandle;
    }
    // False when nothing has that handle (already removed, or never added).
    bool Remove(CallbackHandle handle) {
        for (auto& entry : _entries) {
            if (entry->handle == handle && !entry->removed) {
                Drop(*entry);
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

    // Registrations a raise would call now.
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->Live(); }));
    }
    bool Empty() const { return Count() == 0; }

    // Errors go to `log` (dropped when null), named after the receiver.
    void Raise(Log* log, Args... args) requires std::is_void_v<R> {
        RaiseAll(
            log, nullptr, [](R*) {}, args...);
    }
    // Errors go to the log of `source`'s engine, named after `source` (the widget raising the event).
    void Raise(const Component& source, Args... args) requires std::is_void_v<R> {
        RaiseAll(
            &source.Services().GetLog(), &source, [](R*) {}, args...);
    }
    template <class Result = std::conditional_t<std::is_void_v<R>, internal::NoResult, R>>
    Result Raise(Log* log, std::type_identity_t<Result> fallback, Args... args) requires(!std::is_void_v<R>) {
        Result result = std::move(fallback);
        RaiseAll(
            log, nullptr, [&](auto&& value) { result = std::forward<decltype(value)>(value); }, args...);
        return result;
    }

  private:
    struct Entry {
        CallbackHandle handle = 0;
        std::function<R(Args...)> call;
        // For Unsubscribe: who and which operation.
        const void* receiver = nullptr;
        const std::type_info* operationType = nullptr;
        alignas(void*) unsigned char operation[2 * sizeof(void*)] = {};
        const Component* component = nullptr;
        std::weak_ptr<LifeToken> life;
        bool tracked = false;
        bool removed = false;

        bool Gone() const { return tracked && life.expired(); }
        bool Live() const { return !removed && !Gone(); }
    };

    template <class Store>
    void RaiseAll(Log* log, const Component* source, Store&& store, Args&... args) {
        const size_t count = _entries.size();
        ++_raising;
        for (size_t i = 0; i < count; ++i) {
            // Entries are heap-held, so one stays put while a callback adds others.
            Entry* entry = _entries[i].get();
            if (!entry->Live()) {
                entry->removed = true;
                continue;
            }
            const auto call = [&] {
                if constexpr (std::is_void_v<R>) {
                    entry->call(args...);
                } else {
                    store(entry->call(args...));
                }
            };
            if (log) {
                const auto where = [&] {
                    if (entry->component && !entry->Gone()) {
                        return entry->component->DebugPath();
                    }
                    return source ? source->DebugPath() : std::string("callback receiver");
                };
                Guarded(*log, where, _name, call);
            } else {
                try {
                    call();
                } catch (...) {
                }
            }
        }
        --_raising;
        Compact();
    }

    template <class T, class Op>
    void AddMember(T* receiver, Op operation) {
        static_assert(std::is_invocable_r_v<R, Op, T*, Args...>,
                      "the operation must take the list's arguments");
        static_assert(sizeof(Op) <= sizeof(Entry::operation));
        if (!receiver) {
            return;
        }
        auto* self = const_cast<std::remove_const_t<T>*>(receiver);
        std::unique_ptr<Entry> entry = NewEntry();
        entry->handle = ++_lastHandle;
        entry->receiver = static_cast<const void*>(receiver);
        entry->operationType = &typeid(Op);
        std::memcpy(entry->operation, &operation, sizeof(Op));
        // The call reads the operation from its entry, which stays put: two pointers fit inside the
        // function object, so subscribing allocates nothing once an entry is at hand.
        const unsigned char* stored = entry->operation;
        entry->call = [self, stored](Args... args) -> R {
            Op op;
            std::memcpy(&op, stored, sizeof(Op));
            return (self->*op)(args...);
        };
        if constexpr (std::is_base_of_v<Object, T>) {
            entry->life = static_cast<const Object*>(receiver)->Life();
            entry->tracked = true;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            entry->component = receiver;
        }
        _entries.push_back(std::move(entry));
    }

    template <class T, class Op>
    void RemoveMember(T* receiver, Op operation) {
        const void* target = static_cast<const void*>(receiver);
        for (size_t i = _entries.size(); i-- > 0;) {
            Entry& entry = *_entries[i];
            if (entry.removed || entry.receiver != target || !entry.operationType ||
                *entry.operationType != typeid(Op) ||
                std::memcmp(entry.operation, &operation, sizeof(Op)) != 0) {
                continue;
            }
            Drop(entry);
            return;
        }
    }

    void Drop(Entry& entry) {
        entry.removed = true;
        Compact();
    }
    // Erased only once the outermost raise ends, so a running raise keeps its indices. A few
    // removed entries are kept for reuse: a list that callers join and leave over and over (a
    // sound's finish) then allocates nothing.
    void Compact() {
        if (_raising != 0) {
            return;
        }
        size_t kept = 0;
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (!_entries[i]->removed) {
                if (kept != i) {
                    _entries[kept] = std::move(_entries[i]);
                }
                ++kept;
            } else if (_spare.size() < kSpareEntries) {
                *_entries[i] = Entry{};
                _spare.push_back(std::move(_entries[i]));
            }
        }
        _entries.resize(kept);
    }
    std::unique_ptr<Entry> NewEntry() {
        if (_spare.empty()) {
            return std::make_unique<Entry>();
        }
        std::unique_ptr<Entry> entry = std::move(_spare.back());
        _spare.pop_back();
        return entry;
    }

    static constexpr size_t kSpareEntries = 8;
    const char* _name;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<std::unique_ptr<Entry>> _spare;
    CallbackHandle _lastHandle = 0;
    int _raising = 0;
};

}  // namespace qm::engine
