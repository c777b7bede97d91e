#include "platform/android/AndroidJavaObject.h"
#include "platform/android/AndroidJavaClass.h"

#include <fmt/format.h>

namespace Engine {

const char* JavaKindName(JavaKind kind) {
    switch (kind) {
        case JavaKind::Null: return "null";
        case JavaKind::Boolean: return "boolean";
        case JavaKind::Int: return "int";
        case JavaKind::Long: return "long";
        case JavaKind::Float: return "float";
        case JavaKind::Double: return "double";
        case JavaKind::String: return "String";
        case JavaKind::Object: return "Object";
    }
    return "?";
}

namespace detail {
JavaValue ToJava(bool v) { return v; }
JavaValue ToJava(int32_t v) { return v; }
JavaValue ToJava(int64_t v) { return v; }
JavaValue ToJava(OtherLongInt v) { return static_cast<int64_t>(v); }
JavaValue ToJava(float v) { return v; }
JavaValue ToJava(double v) { return v; }
JavaValue ToJava(const char* v) { return v ? JavaValue(std::string(v)) : JavaValue(); }
JavaValue ToJava(std::string_view v) { return std::string(v); }
JavaValue ToJava(const std::string& v) { return v; }
JavaValue ToJava(const AndroidJavaObject& v) { return v ? JavaValue(v.instance()) : JavaValue(); }
JavaValue ToJava(std::nullptr_t) { return {}; }

namespace {
// Returns a reference into v, so callers copy the result while v is alive. Kinds are not widened:
// an int result asked for as int64_t throws, its text ending in "returned int, not long".
template <class T>
const T& Expect(const JavaValue& v, JavaKind want, std::string_view member) {
    if (const T* t = std::get_if<T>(&v)) return *t;
    throw JavaException(fmt::format("java.lang.ClassCastException: {0} returned {1}, not {2}", member,
                                    JavaKindName(KindOf(v)), JavaKindName(want)));
}
}  // namespace

template <> bool FromJava<bool>(const JavaValue& v, std::string_view m) { return Expect<bool>(v, JavaKind::Boolean, m); }
template <> int32_t FromJava<int32_t>(const JavaValue& v, std::string_view m) { return Expect<int32_t>(v, JavaKind::Int, m); }
template <> int64_t FromJava<int64_t>(const JavaValue& v, std::string_view m) { return Expect<int64_t>(v, JavaKind::Long, m); }
template <> float FromJava<float>(const JavaValue& v, std::string_view m) { return Expect<float>(v, JavaKind::Float, m); }
template <> double FromJava<double>(const JavaValue& v, std::string_view m) { return Expect<double>(v, JavaKind::Double, m); }
// Null and "" look the same to the caller; asking for JavaValue keeps them apart.
template <> std::string FromJava<std::string>(const JavaValue& v, std::string_view m) {
    if (KindOf(v) == JavaKind::Null) return {};
    return Expect<std::string>(v, JavaKind::String, m);
}
// Null passes without an error here; the next call on the empty handle throws, in Invoke.
template <> AndroidJavaObject FromJava<AndroidJavaObject>(const JavaValue& v, std::string_view m) {
    if (KindOf(v) == JavaKind::Null) return {};
    return AndroidJavaObject(Expect<std::shared_ptr<JavaInstance>>(v, JavaKind::Object, m));
}
template <> JavaValue FromJava<JavaValue>(const JavaValue& v, std::string_view) { return v; }
}  // namespace detail

const std::string& AndroidJavaObject::className() const {
    static const std::string none;
    return m_Instance ? m_Instance->className() : none;
}

JavaValue AndroidJavaObject::Invoke(std::string_view method, std::span<const JavaValue> args) const {
    if (!m_Instance) throw JavaException(fmt::format("java.lang.NullPointerException: {0} called on null", method));
    return JavaRuntime::current().Call(*m_Instance, method, args);
}

// The class is looked up here so that a wrong name fails at once. The check reads m_Name because
// className has been moved from.
AndroidJavaClass::AndroidJavaClass(std::string className) : m_Name(std::move(className)) {
    if (!JavaRuntime::current().HasClass(m_Name))
        throw JavaException(fmt::format("java.lang.ClassNotFoundException: {0}", m_Name));
}

}  // namespace Engine
