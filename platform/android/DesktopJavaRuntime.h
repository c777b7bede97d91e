// The Java bridge on the desktop: a table of classes written in C++ that stand in for the Java
// side, with the engine's player class and the app's plug-in class defined from the start.
// Every call is checked against the member's parameter kinds, as a Java signature would be.
#pragma once

#include "platform/android/JavaRuntime.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {

// One method of a desktop class. `self` is null for static methods.
struct JavaMethod {
    std::vector<JavaKind> parameters;       // Object and String parameters also take null
    std::function<JavaValue(JavaInstance* self, std::span<const JavaValue> args)> body;
};

struct JavaClassDefinition {
    std::map<std::string, JavaValue, std::less<>> staticFields;
    std::map<std::string, JavaMethod, std::less<>> staticMethods;
    std::map<std::string, JavaMethod, std::less<>> methods;      // instance methods
};

class DesktopJavaRuntime : public JavaRuntime {
public:
    DesktopJavaRuntime();                                          // defines the built-in classes

    // --- Class table ---------------------------------------------------------------------------
    void DefineClass(std::string name, JavaClassDefinition definition);   // replaces one of that name
    JavaClassDefinition* FindClass(std::string_view name);
    // A new object of a defined class (its instance methods are the class's).
    static std::shared_ptr<JavaInstance> NewObject(std::string className);

    // --- JavaRuntime ---------------------------------------------------------------------------
    bool HasClass(std::string_view className) override;
    JavaValue GetStatic(std::string_view className, std::string_view field) override;
    void SetStatic(std::string_view className, std::string_view field, JavaValue value) override;
    JavaValue CallStatic(std::string_view className, std::string_view method, std::span<const JavaValue> args) override;
    JavaValue Call(JavaInstance& self, std::string_view method, std::span<const JavaValue> args) override;

private:
    JavaClassDefinition& Require(std::string_view className);
    std::map<std::string, JavaClassDefinition, std::less<>> m_Classes;
};

}  // namespace Engine
