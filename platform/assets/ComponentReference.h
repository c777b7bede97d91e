// The templates' vocabulary: every registered component with its serialized fields, each field's
// type and the form a template writes it in, an enumeration's value names, an integer's range.
// What `bridgeherd --components` prints; the registry holds what the installed modules registered.
//
//   {"components": [{"name": "Text", "inherits": "Graphic", "fields": [
//       {"name": "color", "type": "color", "form": "a colour", "from": "Graphic"},
//       {"name": "alignment", "type": "enum", "form": "...", "values": ["UpperLeft", ...]}, ...]}, ...]}
#pragma once

#include <string>

namespace Engine {

std::string ComponentReferenceJson();   // components in name order, inherited fields first, indented

}  // namespace Engine
