// The UI component types by name (RectTransform, Canvas, Image, Text, Button, ...) with their
// serialized fields, so templates that name them load before any canvas exists. The hosts call it
// at start-up; calling it again does nothing.
#pragma once

namespace Engine {

void RegisterUIComponents();

}  // namespace Engine
