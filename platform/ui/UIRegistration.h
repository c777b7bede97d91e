// The UI component types by name (RectTransform, Canvas, Image, Text, Button, ...) with their
// serialized fields, so templates that name them load before any canvas exists; and the UI
// module that registers them and puts the toolkit into the frame (platform/host/Engine.h).
#pragma once

namespace Engine {

struct Module;

void RegisterUIComponents();
const Module& UIModule();

}  // namespace Engine
