// A handle on a Java class, opened by its fully qualified name: read and write its static fields
// and call its static methods. Opening a class that does not exist throws JavaException.
//
//   Engine::AndroidJavaClass player(Engine::JavaPlayer::className);
//   Engine::AndroidJavaObject activity = player.GetStatic<Engine::AndroidJavaObject>("currentActivity");
#pragma once

#include "platform/android/AndroidJavaObject.h"

#include <string>

namespace Engine {

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className);           // throws JavaException if unknown
    const std::string& className() const { return m_Name; }

    // --- Static fields -------------------------------------------------------------------------
    template <class T> T GetStatic(std::string_view field) const {
        return detail::FromJava<T>(JavaRuntime::current().GetStatic(m_Name, field), field);
    }
    template <class T> void SetStatic(std::string_view field, const T& value) const {
        JavaRuntime::current().SetStatic(m_Name, field, detail::ToJava(value));
    }

    // --- Static methods ------------------------------------------------------------------------
    template <class... Args> void CallStatic(std::string_view method, const Args&... args) const {
        const std::array<JavaValue, sizeof...(Args)> values{detail::ToJava(args)...};
        JavaRuntime::current().CallStatic(m_Name, method, values);
    }
    template <class R, class... Args> R CallStatic(std::string_view method, const Args&... args) const {
        const std::array<JavaValue, sizeof...(Args)> values{detail::ToJava(args)...};
        return detail::FromJava<R>(JavaRuntime::current().CallStatic(m_Name, method, values), method);
    }

private:
    std::string m_Name;
};

}  // namespace Engine
