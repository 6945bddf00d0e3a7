#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/ref.h"
#include "packages/tween/internal/value_math.h"

namespace qm::tween::internal {

// What a tween animates: reads its start, writes eased values. Made once when the tween is created;
// its per-frame calls never allocate.
class Driver {
  public:
    virtual ~Driver() = default;
    // Reads the start value (with `relative`, the end value given at creation is a change from it).
    // False when the target is gone.
    virtual bool Begin(bool relative) = 0;
    // Writes the value at eased progress `eased` (0 start, 1 end; may overshoot). False when the
    // target is gone.
    virtual bool Apply(float eased) = 0;
    // Names the target in log messages.
    virtual std::string Where() const = 0;
};

// Reads and writes a property of an object held by weak reference.
template <class Target, class Get, class Set>
class TargetAccess {
  public:
    TargetAccess(Target& target, Get get, Set set)
        : _target(&target), _get(std::move(get)), _set(std::move(set)) {}

    Target* Live() const { return _target.Get(); }
    auto Read(const Target& target) const { return _get(target); }
    template <class V>
    void Write(Target& target, const V& value) const {
        _set(target, value);
    }
    std::string Where() const {
        const Target* target = _target.Get();
        if constexpr (requires(const Target& t) { t.DebugPath(); }) {
            return target ? target->DebugPath() : "tween";
        } else if constexpr (requires(const Target& t) { t.Path(); }) {
            return target ? target->Path() : "tween";
        } else {
            return "tween";
        }
    }

  private:
    engine::Ref<Target> _target;
    Get _get;
    Set _set;
};

// A property reached only through its getter and setter: always there.
template <class Get, class Set>
class FreeAccess {
  public:
    struct Nothing {};
    FreeAccess(Get get, Set set) : _get(std::move(get)), _set(std::move(set)) {}

    Nothing* Live() const { return &_nothing; }
    auto Read(const Nothing&) const { return _get(); }
    template <class V>
    void Write(Nothing&, const V& value) const {
        _set(value);
    }
    std::string Where() const { return "tween"; }

  private:
    Get _get;
    Set _set;
    mutable Nothing _nothing;
};

// Sets the property to start → end along the ease.
template <Tweenable V, class Access>
class ValueDriver final : public Driver {
  public:
    ValueDriver(Access access, V end) : _access(std::move(access)), _end(end) {}

    bool Begin(bool relative) override {
        auto* target = _access.Live();
        if (!target) {
            return false;
        }
        _start = static_cast<V>(_access.Read(*target));
        if (relative) {
            _end = Plus(_start, _end);
        }
        return true;
    }
    bool Apply(float eased) override {
        auto* target = _access.Live();
        if (!target) {
            return false;
        }
        _access.Write(*target, Lerp(_start, _end, eased));
        return true;
    }
    std::string Where() const override { return _access.Where(); }

  private:
    Access _access;
    V _start{};
    V _end;
};

// Adds its own change since its last frame to whatever the property holds now, so that blendable
// tweens overlapping on one property add up instead of overriding each other.
template <Tweenable V, class Access>
class BlendDriver final : public Driver {
  public:
    BlendDriver(Access access, V end) : _access(std::move(access)), _end(end) {}

    bool Begin(bool relative) override {
        auto* target = _access.Live();
        if (!target) {
            return false;
        }
        _change = relative ? _end : Minus(_end, static_cast<V>(_access.Read(*target)));
        _applied = Times(_change, 0.0f);
        return true;
    }
    bool Apply(float eased) override {
        auto* target = _access.Live();
        if (!target) {
            return false;
        }
        const V contribution = eased == 1.0f ? _change : Times(_change, eased);
        const V now = static_cast<V>(_access.Read(*target));
        _access.Write(*target, Plus(now, Minus(contribution, _applied)));
        _applied = contribution;
        return true;
    }
    std::string Where() const override { return _access.Where(); }

  private:
    Access _access;
    V _end;
    V _change{};
    V _applied{};
};

}  // namespace qm::tween::internal
