#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/type_name.h"
#include "engine/reflect/operation_argument.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

class Object;

struct FieldInfo {
    std::string name;
    const ValueType* type;
    // Address of the field inside an instance (passed as Object* for components and assets).
    std::function<void*(void* self)> address;
};

struct OperationInfo {
    std::string name;
    OperationArgument::Kind argument;
    std::function<void(void* self, const OperationArgument&)> invoke;
};

// One argument of a channel raise requested from outside the game (the automation runner): a literal,
// or a data asset named by "asset:path" (then `literal` has kind None).
struct RaiseArgument {
    OperationArgument literal;
    Object* asset = nullptr;

    // The asset as a T, or null when this argument is a literal or an asset of another type.
    template <class T>
    T* AssetAs() const {
        return dynamic_cast<T*>(asset);
    }
};

// Raises a channel with a list of arguments; throws std::invalid_argument when they do not fit.
using RaiseFunction = std::function<void(void* self, const std::vector<RaiseArgument>&)>;

enum class TypeKind { Component, Asset, Record };

// Reflected description of a component, data asset or plain record type.
struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Object>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Optional, for channels whose raise takes assets or several arguments; channels with one plain
    // argument are raised through their bindable "RaiseEvent" operation instead.
    RaiseFunction raise;

    // Own fields and those of the bases, base first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
    bool IsA(const TypeInfo& other) const;
};

template <class C>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M C::*member) {
        _info.fields.push_back(FieldInfo{std::move(name), &TypeOf<M>(),
                                         [member](void* self) -> void* { return &(Self(self)->*member); }});
        return *this;
    }

    TypeBuilder& Operation(std::string name, void (C::*fn)()) {
        return Add(std::move(name), OperationArgument::Kind::None,
                   [fn](void* self, const OperationArgument&) { (Self(self)->*fn)(); });
    }
    TypeBuilder& Operation(std::string name, void (C::*fn)(int)) {
        return Add(
            std::move(name), OperationArgument::Kind::Int,
            [fn](void* self, const OperationArgument& a) { (Self(self)->*fn)(static_cast<int>(a.integer)); });
    }
    TypeBuilder& Operation(std::string name, void (C::*fn)(float)) {
        return Add(std::move(name), OperationArgument::Kind::Float,
                   [fn](void* self, const OperationArgument& a) {
                       (Self(self)->*fn)(static_cast<float>(a.number));
                   });
    }
    TypeBuilder& Operation(std::string name, void (C::*fn)(bool)) {
        return Add(std::move(name), OperationArgument::Kind::Bool,
                   [fn](void* self, const OperationArgument& a) { (Self(self)->*fn)(a.boolean); });
    }
    TypeBuilder& Operation(std::string name, void (C::*fn)(const std::string&)) {
        return Add(std::move(name), OperationArgument::Kind::String,
                   [fn](void* self, const OperationArgument& a) { (Self(self)->*fn)(a.string); });
    }
    // How a channel is raised from outside the game: `fn(C& self, const std::vector<RaiseArgument>&)`,
    // throwing std::invalid_argument when the arguments do not fit.
    template <class F>
    TypeBuilder& Raise(F fn) {
        _info.raise = [fn](void* self, const std::vector<RaiseArgument>& args) { fn(*Self(self), args); };
        return *this;
    }

  private:
    static C* Self(void* self) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return static_cast<C*>(static_cast<Object*>(self));
        } else {
            return static_cast<C*>(self);
        }
    }
    template <class F>
    TypeBuilder& Add(std::string name, OperationArgument::Kind kind, F&& f) {
        _info.operations.push_back(OperationInfo{std::move(name), kind, std::forward<F>(f)});
        return *this;
    }

    TypeInfo& _info;
};

// Every reflected type, by name and by C++ type. Types are registered once at start-up, before any
// worker thread reads content; lookups are read-only afterwards.
class TypeRegistry {
  public:
    static TypeRegistry& Global();

    // Registers a component or data asset type `T` (with its `static void Reflect(TypeBuilder<T>&)`),
    // deriving from the already registered `Base` (or none).
    template <class T, class Base = void>
    const TypeInfo& Register(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->kind = KindOf<T>();
        if constexpr (!std::is_void_v<Base>) {
            info->base = Find(typeid(Base));
        }
        if constexpr (!std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Object>(new T()); };
        }
        TypeBuilder<T> builder(*info);
        T::Reflect(builder);
        return Add(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Find(const Object& instance) const { return Find(typeid(instance)); }
    std::vector<const TypeInfo*> All() const;

  private:
    template <class T>
    static TypeKind KindOf();
    const TypeInfo& Add(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, const TypeInfo*> _byName;
    std::unordered_map<std::type_index, const TypeInfo*> _byType;
};

}  // namespace qm::engine

#include "engine/reflect/type_registry_impl.h"
