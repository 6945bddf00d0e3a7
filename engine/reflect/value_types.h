/*
 * Maps C++ types to the objects that read, write, name and digest their values through untyped
 * slots. TypeOf<T>() is the entry point: it picks a shared type object at compile time, and arrays
 * call it again for their elements, so nested types resolve themselves. The concrete classes cover
 * enums, references, arrays and records. For references, naming comes first and reading may only
 * queue the slot; Assign later stores the target and keeps the name.
 */
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/operation_argument.h"
#include "engine/reflect/value_type.h"

namespace qm::engine {

class Component;
class SceneObject;

// RGBA colour, each channel 0..1 (alpha 1 is opaque).
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

// Enumerations are reflected by name: declare, next to the enumeration,
//   inline EnumNames ReflectEnum(MyEnum) { return {{"First", 0}, {"Second", 1}}; }
using EnumNames = std::vector<std::pair<std::string, int>>;

const ValueType& BoolValueType();
const ValueType& IntValueType();
const ValueType& FloatValueType();
const ValueType& DoubleValueType();
const ValueType& StringValueType();
const ValueType& Vec2ValueType();
const ValueType& Vec3ValueType();
// Rotations are authored as Euler angles in degrees [x, y, z] (or a quaternion [x, y, z, w]).
const ValueType& QuatValueType();
// Colours are authored as [r, g, b] / [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
const ValueType& ColorValueType();
const ValueType& ArgumentValueType();

// One class serves enums of different widths: the values travel as int, and `_size` tells Get and
// Put how many bytes of the slot to touch.
class EnumValueType final : public ValueType {
  public:
    EnumValueType(std::string name, EnumNames names, size_t size)
        : _name(std::move(name)), _names(std::move(names)), _size(size) {}
    std::string Name() const override { return _name; }
    bool Read(const JsonValue& json, void* slot, ReadContext& context) const override;
    JsonValue Write(const void* slot) const override;
    const EnumNames& Names() const { return _names; }
    size_t PlainBytes() const override { return _size; }
    // Hashes the widened int, so the digest does not depend on how many bytes the enum occupies.
    void AddToDigest(const void* slot, ValueDigest& digest) const override { digest.Add(Get(slot)); }

  private:
    int Get(const void* slot) const;
    void Put(void* slot, int value) const;
    std::string _name;
    EnumNames _names;
    size_t _size;
};

// References: a data asset by "asset:path", a scene object or component by {"ref": id}.
class ReferenceValueType : public ValueType {
  public:
    ReferenceValueType(std::string target, bool isAsset, bool isComponent)
        : _target(std::move(target)), _isAsset(isAsset), _isComponent(isComponent) {}
    std::string Name() const override {
        return (_isAsset ? "asset reference to " : "reference to ") + _target;
    }
    bool Read(const JsonValue& json, void* slot, ReadContext& context) const override;
    bool WantsComponent() const override { return _isComponent; }
    bool IsAsset() const { return _isAsset; }
    void AddToDigest(const void* slot, ValueDigest& digest) const override;

  protected:
    // The referenced object of a slot, if set.
    virtual Object* Target(const void* slot) const = 0;
    virtual void Clear(void* slot) const = 0;

  private:
    // Private here but still reachable through a ValueType pointer or reference, since access is
    // checked against the static type of the call.
    JsonValue Write(const void* slot) const override;
    std::string _target;
    bool _isAsset;
    bool _isComponent;
};

// Supplies the typed half for Ref<T>. T must be a complete type here, because both the base-class
// tests and the dynamic_cast need its definition.
template <class T>
class RefValueType final : public ReferenceValueType {
  public:
    // The base classes of T settle the JSON form at compile time: anything derived from DataAsset
    // uses the "asset:" string, the rest use {"ref": id}, with Component marking those that need a
    // component lookup.
    RefValueType()
        : ReferenceValueType(typeid(T).name(), std::is_base_of_v<DataAsset, T>,
                             std::is_base_of_v<Component, T>) {}
    bool Assign(void* slot, Object* target) const override {
        // A null target fails the cast as well, so it returns false and leaves the slot as it was.
        // Emptying a reference goes through Clear instead.
        T* typed = dynamic_cast<T*>(target);
        if (!typed) {
            return false;
        }
        auto& ref = *static_cast<Ref<T>*>(slot);
        // The name is taken before Reset and put back afterwards, so that one given earlier by
        // NameReferences still identifies the field once the target is set.
        const std::string_view field = ref.FieldName();
        ref.Reset(typed);
        ref.SetFieldName(field);
        return true;
    }
    void NameReferences(void* slot, std::string_view field) const override {
        static_cast<Ref<T>*>(slot)->SetFieldName(field);
    }

  private:
    Object* Target(const void* slot) const override { return static_cast<const Ref<T>*>(slot)->Get(); }
    void Clear(void* slot) const override { static_cast<Ref<T>*>(slot)->Reset(); }
};

// Declared ahead of its definition because ArrayValueType calls it for the element type, and
// TypeOf in turn creates array types.
template <class T>
const ValueType& TypeOf();

template <class T>
class ArrayValueType final : public ValueType {
  public:
    std::string Name() const override { return "array of " + TypeOf<T>().Name(); }
    bool Read(const JsonValue& json, void* slot, ReadContext& context) const override {
        if (!json.IsArray()) {
            context.Error(json.line, std::string("expected an array for ") + std::string(context.field) +
                                         ", found " + JsonValue::KindName(json.kind));
            return false;
        }
        auto& vec = *static_cast<std::vector<T>*>(slot);
        // Clearing before the resize makes every element start from its default, so keys missing
        // from a record element don't inherit values from the old array.
        vec.clear();
        // Sized up front so that deferred references keep pointing at live elements.
        vec.resize(json.items.size());
        bool ok = true;
        for (size_t i = 0; i < json.items.size(); ++i) {
            void* element = ElementSlot(vec, i);
            // Named before reading, because the clear above discarded the old elements together
            // with their names. The elements share the name of the array field.
            TypeOf<T>().NameReferences(element, context.field);
            // A bad element does not end the loop: Read is evaluated before `ok`, so later
            // elements are still read and their errors reported. The array keeps its full length,
            // with failed elements in place.
            ok = TypeOf<T>().Read(json.items[i], element, context) && ok;
        }
        return ok;
    }
    JsonValue Write(const void* slot) const override {
        const auto& vec = *static_cast<const std::vector<T>*>(slot);
        JsonValue out = JsonValue::Array();
        for (size_t i = 0; i < vec.size(); ++i) {
            out.items.push_back(TypeOf<T>().Write(ElementSlot(const_cast<std::vector<T>&>(vec), i)));
        }
        return out;
    }
    void NameReferences(void* slot, std::string_view field) const override {
        auto& vec = *static_cast<std::vector<T>*>(slot);
        for (size_t i = 0; i < vec.size(); ++i) {
            TypeOf<T>().NameReferences(ElementSlot(vec, i), field);
        }
    }
    const ValueType* ElementType() const override { return &TypeOf<T>(); }
    void AddToDigest(const void* slot, ValueDigest& digest) const override {
        auto& vec = *static_cast<const std::vector<T>*>(slot);
        // The length goes in first so that nested arrays keep their boundaries: [[1], [2]] and
        // [[1, 2], []] hold the same numbers but feed different lengths to the digest.
        digest.Add(vec.size());
        if constexpr (!std::is_same_v<T, bool>) {
            for (const T& element : vec) {
                TypeOf<T>().AddToDigest(&element, digest);
            }
        }
    }
    void* Element(void* slot, size_t index) const override {
        auto& vec = *static_cast<std::vector<T>*>(slot);
        // The address is valid until the vector is resized or destroyed, so callers should fetch
        // it again after such a change.
        return index < vec.size() ? ElementSlot(vec, index) : nullptr;
    }

  private:
    // std::vector<bool> packs its flags into bits, so there is no bool whose address could be
    // returned. The assertion turns that element type into a compile error with a hint.
    static void* ElementSlot(std::vector<T>& vec, size_t i) {
        if constexpr (std::is_same_v<T, bool>) {
            static_assert(!std::is_same_v<T, bool>, "use std::vector<char> or a record for flag lists");
            return nullptr;
        } else {
            return &vec[i];
        }
    }
};

struct FieldInfo;

// Plain records: a struct with `static void Reflect(TypeBuilder<R>&)`.
class RecordValueType final : public ValueType {
  public:
    RecordValueType(std::string name, std::vector<FieldInfo> fields);
    ~RecordValueType() override;
    std::string Name() const override { return _name; }
    bool Read(const JsonValue& json, void* slot, ReadContext& context) const override;
    JsonValue Write(const void* slot) const override;
    void NameReferences(void* slot, std::string_view field) const override;
    void AddToDigest(const void* slot, ValueDigest& digest) const override;
    const std::vector<FieldInfo>& Fields() const { return *_fields; }

  private:
    std::string _name;
    // Held by pointer because FieldInfo is incomplete at this point; this is also why the
    // constructor and destructor are defined in the source file.
    std::unique_ptr<std::vector<FieldInfo>> _fields;
};

// Recognises Ref<T> and exposes its T as Target, which TypeOf needs to create the matching
// RefValueType. IsVector does the same for element types.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

// Taking the address of T::Reflect works for a single, non-overloaded function; an overloaded or
// missing one makes the concept false.
template <class T>
concept HasReflect = requires {
    &T::Reflect;
};

template <class R>
const ValueType& RecordTypeOf();

// The branches are tried from the top, so the built-in kinds win over the general tests for enums
// and records. Each type object is a function-local static, giving one shared instance per type
// whose address can be stored.
template <class T>
const ValueType& TypeOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return BoolValueType();
    } else if constexpr (std::is_same_v<T, int>) {
        return IntValueType();
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatValueType();
    } else if constexpr (std::is_same_v<T, double>) {
        return DoubleValueType();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return StringValueType();
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return Vec2ValueType();
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return Vec3ValueType();
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return QuatValueType();
    } else if constexpr (std::is_same_v<T, Color>) {
        return ColorValueType();
    } else if constexpr (std::is_same_v<T, OperationArgument>) {
        return ArgumentValueType();
    } else if constexpr (std::is_enum_v<T>) {
        // The T{} argument just selects the right ReflectEnum: argument-dependent lookup finds the
        // one declared in the namespace of the enum.
        static const EnumValueType type(typeid(T).name(), ReflectEnum(T{}), sizeof(T));
        return type;
    } else if constexpr (IsRef<T>::value) {
        static const RefValueType<typename IsRef<T>::Target> type;
        return type;
    } else if constexpr (IsVector<T>::value) {
        static const ArrayValueType<typename IsVector<T>::Element> type;
        return type;
    } else if constexpr (HasReflect<T>) {
        return RecordTypeOf<T>();
    } else {
        // The condition depends on T, so it fails when an unsupported type is actually used and
        // not when the template is merely parsed.
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
}

}  // namespace qm::engine
