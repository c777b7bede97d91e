// Readable C++ class names for messages and object names.
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// The name as written in code, namespaces included ("Engine::Mesh"); the compiler's own name if
// it cannot be read back.
std::string TypeName(const std::type_info& type);

// The name without its namespaces: "Game::GameManager" -> "GameManager". Only the namespaces of the
// class itself go; template arguments stay whole ("Keeper<Game::Radar>").
std::string ShortTypeName(const std::type_info& type);

}  // namespace Engine
