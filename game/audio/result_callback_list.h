#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace qm::game {

// A callback list whose callbacks return a result to the raiser: the registrations, their order,
// subscribing twice, unsubscribing the most recent equal registration, changes during a raise,
// guarded calls and weakly held receivers all behave as in CallbackList. A raise calls every
// registration in order and returns the result of the last one that returned; `fallback` when none
// did (an empty list, or every callback threw). Main thread only.
template <class R, class... Args>
class ResultCallbackList {
  public:
    // `name` appears in logged errors; it must outlive the list (a string literal).
    explicit ResultCallbackList(const char* name = "callback") : _name(name) {}
    ResultCallbackList(const ResultCallbackList&) = delete;
    ResultCallbackList& operator=(const ResultCallbackList&) = delete;

    template <class T, class M, class... P>
    void Subscribe(T* receiver, R (M::*operation)(P...)) {
        Add<T>(receiver, operation);
    }
    template <class T, class M, class... P>
    void Unsubscribe(T* receiver, R (M::*operation)(P...)) {
        Remove(receiver, operation);
    }

    // Registrations that a raise would call now.
    size_t Count() const {
        return static_cast<size_t>(std::count_if(
            _items.begin(), _items.end(), [](const Registration& r) { return !r.removed && !r.Gone(); }));
    }
    bool Empty() const { return Count() == 0; }

    R Raise(engine::Log* log, R fallback, Args... args) {
        R result = std::move(fallback);
        const size_t count = _items.size();
        ++_raising;
        for (size_t i = 0; i < count; ++i) {
            if (_items[i].removed) {
                continue;
            }
            if (_items[i].Gone()) {
                _items[i].removed = true;
                continue;
            }
            // Copied out, since a callback that subscribes may move the registrations.
            const Binding* binding = _items[i].binding.get();
            void* receiver = _items[i].receiver;
            const engine::Component* component = _items[i].component;
            const std::weak_ptr<engine::LifeToken> life = _items[i].life;
            const auto call = [&] { result = binding->Invoke(receiver, args...); };
            if (log) {
                const auto where = [&] {
                    return component && !life.expired() ? component->DebugPath()
                                                        : std::string("callback receiver");
                };
                engine::Guarded(*log, where, _name, call);
            } else {
                try {
                    call();
                } catch (...) {
                }
            }
        }
        if (--_raising == 0) {
            std::erase_if(_items, [](const Registration& r) { return r.removed; });
        }
        return result;
    }

  private:
    struct Binding {
        virtual ~Binding() = default;
        virtual R Invoke(void* receiver, Args... args) const = 0;
        virtual bool SameOperation(const Binding& other) const = 0;
    };

    template <class T, class Op>
    struct MemberBinding final : Binding {
        explicit MemberBinding(Op o) : op(o) {}
        R Invoke(void* receiver, Args... args) const override {
            return (static_cast<T*>(receiver)->*op)(args...);
        }
        bool SameOperation(const Binding& other) const override {
            const auto* same = dynamic_cast<const MemberBinding*>(&other);
            return same && same->op == op;
        }
        Op op;
    };

    struct Registration {
        void* receiver = nullptr;
        std::unique_ptr<Binding> binding;
        const engine::Component* component = nullptr;
        std::weak_ptr<engine::LifeToken> life;
        bool tracked = false;
        bool removed = false;

        bool Gone() const { return tracked && life.expired(); }
    };

    template <class T, class Op>
    void Add(T* receiver, Op operation) {
        static_assert(std::is_invocable_r_v<R, Op, T*, Args...>,
                      "the operation must take the list's arguments");
        if (!receiver) {
            return;
        }
        Registration r;
        r.receiver = static_cast<void*>(receiver);
        r.binding = std::make_unique<MemberBinding<T, Op>>(operation);
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            r.life = static_cast<const engine::Object*>(receiver)->Life();
            r.tracked = true;
        }
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            r.component = receiver;
        }
        _items.push_back(std::move(r));
    }

    template <class T, class Op>
    void Remove(T* receiver, Op operation) {
        const void* target = static_cast<const void*>(receiver);
        const MemberBinding<T, Op> probe(operation);
        for (size_t i = _items.size(); i-- > 0;) {
            Registration& r = _items[i];
            if (r.removed || r.receiver != target || !r.binding->SameOperation(probe)) {
                continue;
            }
            if (_raising > 0) {
                // Erased once the outermost raise ends, so the running loop keeps its indices.
                r.removed = true;
            } else {
                _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    const char* _name;
    std::vector<Registration> _items;
    int _raising = 0;
};

}  // namespace qm::game
