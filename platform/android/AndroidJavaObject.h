// A handle on a Java object: call its instance methods with string, integer, double and object
// arguments. Copies share the object. An empty handle stands for Java's null.
//
//   Engine::AndroidJavaObject plugin = pluginClass.CallStatic<Engine::AndroidJavaObject>("getInstance");
//   plugin.Call("OnVibrator", 3, -1, activity);
#pragma once

#include "platform/android/JavaRuntime.h"
#include "platform/android/JavaValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

class AndroidJavaObject;

namespace detail {
// C++ argument → Java value: bool, int, int64, float, double, text, AndroidJavaObject, nullptr.
JavaValue ToJava(bool v);
JavaValue ToJava(int32_t v);
JavaValue ToJava(int64_t v);
// The other wide integer type of the platform: long long where int64_t is long, long where it is long long.
using OtherLongInt = std::conditional_t<std::is_same_v<int64_t, long long>, long, long long>;
JavaValue ToJava(OtherLongInt v);
JavaValue ToJava(float v);
JavaValue ToJava(double v);
JavaValue ToJava(const char* v);
JavaValue ToJava(std::string_view v);
JavaValue ToJava(const std::string& v);
JavaValue ToJava(const AndroidJavaObject& v);
JavaValue ToJava(std::nullptr_t);

// Java value → C++ result of the asked type; JavaException when the kinds differ.
template <class R> R FromJava(const JavaValue& v, std::string_view member);
}  // namespace detail

class AndroidJavaObject {
public:
    AndroidJavaObject() = default;                               // Java null
    explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance) : m_Instance(std::move(instance)) {}

    // --- Identity ------------------------------------------------------------------------------
    explicit operator bool() const { return static_cast<bool>(m_Instance); }
    const std::string& className() const;                        // "" for null
    const std::shared_ptr<JavaInstance>& instance() const { return m_Instance; }
    friend bool operator==(const AndroidJavaObject& a, const AndroidJavaObject& b) { return a.m_Instance == b.m_Instance; }

    // --- Instance methods (JavaException when missing; calling on null throws too) -------------
    template <class... Args> void Call(std::string_view method, const Args&... args) const {
        const std::array<JavaValue, sizeof...(Args)> values{detail::ToJava(args)...};
        Invoke(method, values);
    }
    template <class R, class... Args> R Call(std::string_view method, const Args&... args) const {
        const std::array<JavaValue, sizeof...(Args)> values{detail::ToJava(args)...};
        return detail::FromJava<R>(Invoke(method, values), method);
    }

private:
    JavaValue Invoke(std::string_view method, std::span<const JavaValue> args) const;
    std::shared_ptr<JavaInstance> m_Instance;
};

}  // namespace Engine
