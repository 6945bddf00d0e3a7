#pragma once

#include <memory>
#include <string_view>

#include "engine/core/missing_reference.h"
#include "engine/core/object.h"

namespace qm::engine {

// Weak reference to a scene object, a component or a data asset. Using a missing or destroyed
// target throws MissingReference naming the field the reference was read from.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* target) { Reset(target); }  // NOLINT(google-explicit-constructor): references read like pointers

    void Reset(T* target = nullptr) {
        _target = target;
        _life = target ? static_cast<const Object*>(target)->Life() : std::weak_ptr<LifeToken>{};
    }
    // The field name reported when the reference is used while missing.
    void SetFieldName(std::string_view field) { _field = field; }
    std::string_view FieldName() const { return _field; }

    bool IsSet() const { return _target != nullptr && !_life.expired(); }
    explicit operator bool() const { return IsSet(); }

    // Null when missing; never throws.
    T* Get() const { return IsSet() ? _target : nullptr; }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    T& Checked() const {
        if (!IsSet()) {
            throw MissingReference(std::string(_field));
        }
        return *_target;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    T* _target = nullptr;
    std::weak_ptr<LifeToken> _life;
    std::string_view _field;
};

// Data assets live for the whole run, but a reference may still be unset in authored data.
template <class T>
using AssetRef = Ref<T>;

}  // namespace qm::engine
