// Component classes by name, with their serialized fields. Instantiate copies these fields; the
// template loader reads and writes them as JSON. Fields that are not registered start at their
// defaults in a copy, as in a freshly constructed component. Classes are registered by their
// module's install (see BH_REGISTER_COMPONENT at the end).
//
//   BH_REGISTER_COMPONENT(Spinner, r.Field("speed", &Spinner::speed).Field("target", &Spinner::target));
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace Engine {

// One serialized value. Scene references are ObjectIds (remapped by Instantiate); assets are shared.
struct FieldValue;
using FieldList = std::vector<FieldValue>;
struct FieldValue {
    std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Vector3, Vector4, Quaternion, Color,
                 ObjectId, std::shared_ptr<Object>, FieldList>
        value;
    template <class T> bool Is() const { return std::holds_alternative<T>(value); }
    template <class T> const T& As() const { return std::get<T>(value); }   // throws std::bad_variant_access
};

// Conversion of a field's C++ type to and from a FieldValue.
template <class T, class = void>
struct FieldTraits;

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
    static FieldValue To(const T& v) {
        if constexpr (std::is_same_v<T, bool>) return {v};
        else if constexpr (std::is_floating_point_v<T>) return {static_cast<double>(v)};
        else return {static_cast<int64_t>(v)};
    }
    static void From(const FieldValue& f, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            if (f.Is<bool>()) out = f.As<bool>();
            else if (f.Is<int64_t>()) out = f.As<int64_t>() != 0;
        } else {
            if (f.Is<double>()) out = static_cast<T>(f.As<double>());
            else if (f.Is<int64_t>()) out = static_cast<T>(f.As<int64_t>());
            else if (f.Is<bool>()) out = static_cast<T>(f.As<bool>());
        }
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                                       std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                                       std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>>> {
    static FieldValue To(const T& v) { return {v}; }
    static void From(const FieldValue& f, T& out) { if (f.Is<T>()) out = f.As<T>(); }
};

template <class U>
struct FieldTraits<Ref<U>> {
    static FieldValue To(const Ref<U>& v) { return {v.id()}; }
    static void From(const FieldValue& f, Ref<U>& out) {
        out = f.Is<ObjectId>() ? Ref<U>(dynamic_cast<U*>(ObjectTable::Resolve(f.As<ObjectId>()))) : Ref<U>();
    }
};

template <class U>
struct FieldTraits<std::shared_ptr<U>> {
    static FieldValue To(const std::shared_ptr<U>& v) { return {std::static_pointer_cast<Object>(v)}; }
    static void From(const FieldValue& f, std::shared_ptr<U>& out) {
        out = f.Is<std::shared_ptr<Object>>() ? std::dynamic_pointer_cast<U>(f.As<std::shared_ptr<Object>>()) : nullptr;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldValue To(const std::vector<E>& v) {
        FieldList list;
        list.reserve(v.size());
        for (const auto& e : v) list.push_back(FieldTraits<E>::To(e));
        return {std::move(list)};
    }
    static void From(const FieldValue& f, std::vector<E>& out) {
        if (!f.Is<FieldList>()) return;
        const auto& list = f.As<FieldList>();
        out.assign(list.size(), E{});
        for (size_t i = 0; i < list.size(); ++i) FieldTraits<E>::From(list[i], out[i]);
    }
};

// The declared kind of a field, so a loader knows what to expect.
enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Vector4, Quaternion, Color, ObjectRef, Asset, List, Enum };

struct FieldInfo {
    std::string name;
    FieldKind kind;
    FieldKind elementKind = FieldKind::Int;                    // for List
    std::function<FieldValue(const Component&)> get;
    std::function<void(Component&, const FieldValue&)> set;
    double lowest = 0, highest = 0;                            // Int, Enum, Float (or lists of them): the C++ type's range
    std::span<const std::string_view> enumNames;               // Enum (or lists of them): the name of each value, from 0
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::type_index baseType = typeid(void);                   // fields of the base class come first
    const ComponentType* base() const;                         // resolved late: registration order is free
    const FieldInfo* FindField(std::string_view field) const;
    template <class Visit> void ForEachField(Visit&& v) const {
        if (const ComponentType* b = base()) b->ForEachField(v);
        for (const auto& f : fields) v(f);
    }
};

// An enumeration's value names, for templates (which may write a name for a value) and the
// component reference: a function beside the enumeration, found by argument-dependent lookup,
// naming the values 0, 1, 2, ... in order:
//   enum class TextAnchor { UpperLeft, UpperCenter, ... };
//   constexpr std::span<const std::string_view> EnumValueNames(TextAnchor) {
//       static constexpr std::string_view names[] = {"UpperLeft", "UpperCenter", ...};
//       return names;
//   }
// An enumeration without one is read and listed by number only.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumValueNames(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

namespace detail {
template <class T> constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<T, bool>) return FieldKind::Bool;
    else if constexpr (std::is_enum_v<T>) return FieldKind::Enum;
    else if constexpr (std::is_integral_v<T>) return FieldKind::Int;
    else if constexpr (std::is_floating_point_v<T>) return FieldKind::Float;
    else if constexpr (std::is_same_v<T, std::string>) return FieldKind::String;
    else if constexpr (std::is_same_v<T, Vector2>) return FieldKind::Vector2;
    else if constexpr (std::is_same_v<T, Vector3>) return FieldKind::Vector3;
    else if constexpr (std::is_same_v<T, Vector4>) return FieldKind::Vector4;
    else if constexpr (std::is_same_v<T, Quaternion>) return FieldKind::Quaternion;
    else if constexpr (std::is_same_v<T, Color>) return FieldKind::Color;
    else return FieldKind::List;   // refined below for refs, assets and lists
}
template <class T> struct KindOfT { static constexpr FieldKind kind = KindOf<T>(); static constexpr FieldKind element = FieldKind::Int; };
template <class U> struct KindOfT<Ref<U>> { static constexpr FieldKind kind = FieldKind::ObjectRef; static constexpr FieldKind element = FieldKind::Int; };
template <class U> struct KindOfT<std::shared_ptr<U>> { static constexpr FieldKind kind = FieldKind::Asset; static constexpr FieldKind element = FieldKind::Int; };
template <class E> struct KindOfT<std::vector<E>> { static constexpr FieldKind kind = FieldKind::List; static constexpr FieldKind element = KindOfT<E>::kind; };

// The range a number read from a file must have to fit the field's C++ type (or its elements').
template <class T> struct NumberOf { using type = T; };
template <class E> struct NumberOf<std::vector<E>> { using type = E; };
template <class F> void SetRange(FieldInfo& field) {
    using N = typename NumberOf<F>::type;
    if constexpr (std::is_enum_v<N>) {
        field.lowest = static_cast<double>(std::numeric_limits<std::underlying_type_t<N>>::lowest());
        field.highest = static_cast<double>(std::numeric_limits<std::underlying_type_t<N>>::max());
        if constexpr (NamedEnum<N>) field.enumNames = EnumValueNames(N{});
    } else if constexpr (std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) {
        field.lowest = static_cast<double>(std::numeric_limits<N>::lowest());
        field.highest = static_cast<double>(std::numeric_limits<N>::max());
    }
}
}  // namespace detail

// Builder returned by Register: chain Field and Property calls.
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : m_Type(type) {}

    template <class C, class F>
    ComponentTypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        m_Type.fields.push_back({std::move(name), detail::KindOfT<F>::kind, detail::KindOfT<F>::element,
                                 [member](const Component& c) { return FieldTraits<F>::To(static_cast<const T&>(c).*member); },
                                 [member](Component& c, const FieldValue& v) { FieldTraits<F>::From(v, static_cast<T&>(c).*member); }});
        detail::SetRange<F>(m_Type.fields.back());
        return *this;
    }

    // A field read and written through the class's own accessors.
    template <class F, class Get, class Set>
    ComponentTypeBuilder& Property(std::string name, Get get, Set set) {
        m_Type.fields.push_back({std::move(name), detail::KindOfT<F>::kind, detail::KindOfT<F>::element,
                                 [get](const Component& c) { return FieldTraits<F>::To(get(static_cast<const T&>(c))); },
                                 [set](Component& c, const FieldValue& v) { F value{}; FieldTraits<F>::From(v, value); set(static_cast<T&>(c), value); }});
        detail::SetRange<F>(m_Type.fields.back());
        return *this;
    }

    template <class Base>
    ComponentTypeBuilder& Inherits();    // defined after the registry

private:
    ComponentType& m_Type;
};

class ComponentRegistry {
public:
    template <class T>
    static ComponentTypeBuilder<T> Register(std::string name) {
        ComponentType& type = Add(std::move(name), typeid(T), MakeFactory<T>());
        return ComponentTypeBuilder<T>(type);
    }
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static const ComponentType* Of(const Component& component) { return Find(typeid(component)); }
    static std::vector<const ComponentType*> All();

private:
    template <class T> static std::function<std::unique_ptr<Component>()> MakeFactory() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            return []() -> std::unique_ptr<Component> {
                auto component = std::make_unique<T>();
                detail::SetFrameCalls(component.get(), detail::FrameCallsOf<T>());
                return component;
            };
        }
        else return nullptr;
    }
    static ComponentType& Add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
};

template <class T>
template <class Base>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherits() {
    m_Type.baseType = typeid(Base);
    return *this;
}

}  // namespace Engine

// A component class's registration, written beside the class, and run by its module's install:
//   BH_REGISTER_COMPONENT(Spinner, r.Field("speed", &Spinner::speed))    // Spinner.cpp: `r` is the builder
//   BH_INSTALL_COMPONENT(Spinner);                                       // the module's install, same namespace
// Nothing registers from a static initialiser: a class is known to templates, scene files and
// Instantiate from its module's install on (platform/host/Engine.h), and registering again (each
// start) is harmless. Naming the class in its install also keeps its file linked in.
#define BH_REGISTER_COMPONENT_NAMED(Type, Name, ...)                                            \
    void bh_register_component_##Type() {                                                      \
        [[maybe_unused]] auto r = ::Engine::ComponentRegistry::Register<Type>(Name);           \
        __VA_ARGS__;                                                                           \
    }
#define BH_REGISTER_COMPONENT(Type, ...) BH_REGISTER_COMPONENT_NAMED(Type, #Type, __VA_ARGS__)
#define BH_INSTALL_COMPONENT(Type)               \
    do {                                         \
        void bh_register_component_##Type();     \
        bh_register_component_##Type();          \
    } while (0)
