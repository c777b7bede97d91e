// What a canvas hands the renderer each frame: coloured, textured triangles in draw order, in
// canvas space, with the matrix that takes them to clip space. The UI toolkit fills it; every
// render backend draws it after the 3D scene (the null backend only counts it).
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Texture;

struct UIVertex {
    Vector3 position;   // canvas units (overlay: pixels from the bottom-left; world-space canvas: world)
    Vector2 uv;
    Color32 color;
};

struct UIDrawCommand {
    const Texture* texture = nullptr;   // nullptr: plain white (vertex colour only)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;                  // scissor in screen pixels, origin bottom-left
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
};

struct UIDrawList {
    Matrix4x4 toClip{1.f};              // canvas space to clip space
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    int sortingOrder = 0;

    void Clear() { vertices.clear(); indices.clear(); commands.clear(); }   // keeps capacity
};

}  // namespace Engine
