/*
 * Answers Java calls from a table of classes keyed by name. A call finds its class through
 * Require, then Dispatch finds the method, checks the arguments and runs the C++ body. Objects
 * carry only their class name, so an instance call goes back to the table for its methods. One
 * runtime serves the whole process, built on first use unless another was installed.
 */
#include "platform/android/DesktopJavaRuntime.h"
#include "platform/android/DesktopPhonePlugin.h"
#include "platform/android/JavaPlayer.h"
#include "platform/core/Application.h"

#include <fmt/format.h>

namespace Engine {

namespace {

class DesktopJavaObject final : public JavaInstance {
public:
    explicit DesktopJavaObject(std::string className) : m_ClassName(std::move(className)) {}
    const std::string& className() const override { return m_ClassName; }
private:
    std::string m_ClassName;
};

// Kinds must match exactly, so an int does not fit a long parameter; null fits only Object and
// String.
bool Accepts(JavaKind parameter, JavaKind argument) {
    if (parameter == argument) return true;
    return argument == JavaKind::Null && (parameter == JavaKind::Object || parameter == JavaKind::String);
}

// Builds the text for the error message: a call with 3, -1 and an object gives "OnVibrator(int,
// int, Object)".
std::string Signature(std::string_view method, std::span<const JavaValue> args) {
    std::string s(method);
    s += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += JavaKindName(KindOf(args[i]));
    }
    return s + ')';
}

// A name has one entry, so methods cannot be overloaded. The sizes are compared before the loop,
// which keeps parameters[i] in range.
JavaValue Dispatch(const std::map<std::string, JavaMethod, std::less<>>& table, std::string_view className,
                   JavaInstance* self, std::string_view method, std::span<const JavaValue> args) {
    auto it = table.find(method);
    bool matches = it != table.end() && it->second.parameters.size() == args.size();
    for (size_t i = 0; matches && i < args.size(); ++i) matches = Accepts(it->second.parameters[i], KindOf(args[i]));
    if (!matches)
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: {0}.{1}", className, Signature(method, args)));
    // A method defined without a body accepts the call and returns null.
    return it->second.body ? it->second.body(self, args) : JavaValue{};
}

std::unique_ptr<JavaRuntime>& Installed() {
    static std::unique_ptr<JavaRuntime> runtime;
    return runtime;
}

}  // namespace

// The pointer is still empty while the constructor runs, so code called from there must use the
// runtime it is given; calling current() would start building another.
JavaRuntime& JavaRuntime::current() {
    auto& runtime = Installed();
    if (!runtime) runtime = std::make_unique<DesktopJavaRuntime>();
    return *runtime;
}

// Destroys the previous runtime, so references from current() end here. Installing null makes the
// next current() build a desktop runtime.
void JavaRuntime::Install(std::unique_ptr<JavaRuntime> runtime) { Installed() = std::move(runtime); }

DesktopJavaRuntime::DesktopJavaRuntime() {
    // The player class carries the app's one activity, as the engine's Java player does on a phone.
    JavaClassDefinition activity;
    // The identifier is read at each call, not when the class is defined.
    activity.methods["getPackageName"] = {{}, [](JavaInstance*, std::span<const JavaValue>) {
                                              return JavaValue(Application::identifier());
                                          }};
    DefineClass(std::string(JavaPlayer::activityClassName), std::move(activity));

    JavaClassDefinition player;
    // The field keeps this one object, so handles read from it compare equal until the field is
    // set again.
    player.staticFields[std::string(JavaPlayer::currentActivityField)] = NewObject(std::string(JavaPlayer::activityClassName));
    DefineClass(std::string(JavaPlayer::className), std::move(player));

    DesktopPhonePlugin::Define(*this);
}

// Existing objects find their class by name, so they get the new methods after a replacement.
void DesktopJavaRuntime::DefineClass(std::string name, JavaClassDefinition definition) {
    m_Classes.insert_or_assign(std::move(name), std::move(definition));
}

JavaClassDefinition* DesktopJavaRuntime::FindClass(std::string_view name) {
    auto it = m_Classes.find(name);
    return it == m_Classes.end() ? nullptr : &it->second;
}

// The name is not checked here; an undefined class shows up at the first Call, as
// ClassNotFoundException.
std::shared_ptr<JavaInstance> DesktopJavaRuntime::NewObject(std::string className) {
    return std::make_shared<DesktopJavaObject>(std::move(className));
}

JavaClassDefinition& DesktopJavaRuntime::Require(std::string_view className) {
    if (JavaClassDefinition* c = FindClass(className)) return *c;
    throw JavaException(fmt::format("java.lang.ClassNotFoundException: {0}", className));
}

bool DesktopJavaRuntime::HasClass(std::string_view className) { return FindClass(className) != nullptr; }

JavaValue DesktopJavaRuntime::GetStatic(std::string_view className, std::string_view field) {
    JavaClassDefinition& c = Require(className);
    auto it = c.staticFields.find(field);
    if (it == c.staticFields.end())
        throw JavaException(fmt::format("java.lang.NoSuchFieldError: {0}.{1}", className, field));
    return it->second;
}

// Only fields present in the definition can be set; a misspelt name throws instead of adding one.
void DesktopJavaRuntime::SetStatic(std::string_view className, std::string_view field, JavaValue value) {
    JavaClassDefinition& c = Require(className);
    auto it = c.staticFields.find(field);
    if (it == c.staticFields.end())
        throw JavaException(fmt::format("java.lang.NoSuchFieldError: {0}.{1}", className, field));
    it->second = std::move(value);
}

JavaValue DesktopJavaRuntime::CallStatic(std::string_view className, std::string_view method,
                                         std::span<const JavaValue> args) {
    return Dispatch(Require(className).staticMethods, className, nullptr, method, args);
}

JavaValue DesktopJavaRuntime::Call(JavaInstance& self, std::string_view method, std::span<const JavaValue> args) {
    return Dispatch(Require(self.className()).methods, self.className(), &self, method, args);
}

}  // namespace Engine
