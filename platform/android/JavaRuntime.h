// What a Java bridge backend implements: the Java VM on a phone, the desktop plug-in host here.
// Callers use AndroidJavaClass and AndroidJavaObject; only they talk to the runtime. Main thread.
#pragma once

#include "platform/android/JavaValue.h"

#include <memory>
#include <span>
#include <string_view>

namespace Engine {

class JavaRuntime {
public:
    virtual ~JavaRuntime() = default;

    // --- Classes and static members (each throws JavaException when the member is missing) ----
    virtual bool HasClass(std::string_view className) = 0;
    virtual JavaValue GetStatic(std::string_view className, std::string_view field) = 0;
    virtual void SetStatic(std::string_view className, std::string_view field, JavaValue value) = 0;
    virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                                 std::span<const JavaValue> args) = 0;

    // --- Instance methods ------------------------------------------------------------------------
    virtual JavaValue Call(JavaInstance& self, std::string_view method, std::span<const JavaValue> args) = 0;

    // --- The installed runtime ---------------------------------------------------------------------
    static JavaRuntime& current();                           // the desktop host unless another was installed
    static void Install(std::unique_ptr<JavaRuntime> runtime);   // nullptr: back to the desktop host
};

}  // namespace Engine
