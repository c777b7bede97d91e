// Rendering assets of the resource folder:
//   .png .jpg .jpeg .bmp .tga  textures (stb_image)
//   .mat   materials  {"color": "#C04020", "mainTexture": {"asset": "textures/rock"}, "shading": "Lit",
//                      "transparent": false, "doubleSided": false, "flatShading": true, "renderQueue": 0,
//                      "emission": [0, 0, 0], "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0]}
//   .mesh  meshes     {"vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...],
//                      "colors": [[r, g, b, a], ...], "triangles": [0, 1, 2, ...]  or  "subMeshes": [[...], [...]]}
//                     (normals are computed when the file has none)
// and built-in assets that need no file: "Builtin/Cube", "Builtin/Sphere", "Builtin/Capsule",
// "Builtin/Cylinder", "Builtin/Plane", "Builtin/Quad", "Builtin/Cone" (the shared primitive
// meshes) and "Builtin/Default-Material".
#pragma once

#include "platform/assets/AssetLoader.h"

#include <memory>
#include <string_view>

namespace Engine {

class RenderAssets {
public:
    static AssetLoader TextureLoader();
    static AssetLoader MaterialLoader();
    static AssetLoader MeshLoader();
    static std::shared_ptr<Object> Builtin(std::string_view path);   // null if not a built-in path
};

}  // namespace Engine
