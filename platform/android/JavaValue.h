// Values that cross the Java bridge: Java's null, primitives, strings and object references, and
// the exception the bridge throws when the Java side has no such class, field or method.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

// A live object on the Java side. Runtimes subclass it; callers hold it through AndroidJavaObject.
class JavaInstance {
public:
    virtual ~JavaInstance() = default;
    virtual const std::string& className() const = 0;
};

// --- Values ------------------------------------------------------------------------------------
// Index order is the kind order below: keep them in step.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                               std::shared_ptr<JavaInstance>>;

enum class JavaKind { Null, Boolean, Int, Long, Float, Double, String, Object };

inline JavaKind KindOf(const JavaValue& v) { return static_cast<JavaKind>(v.index()); }
const char* JavaKindName(JavaKind kind);       // "int", "String", "Object", ...

// --- Errors ------------------------------------------------------------------------------------
// No such class, field or method (with these argument kinds), or a result of another kind than
// asked for. The message names the class and member, as a Java stack trace would.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
