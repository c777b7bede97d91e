// The serialized fields of the rendering components, for templates and Instantiate.
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WaterPlane.h"

namespace Engine {

// Ties each serialized name to a member pointer under the component's registered name. The string,
// not the C++ identifier, is the key, so a member can be renamed in code while its string stays as
// it is.
void RegisterRenderComponents() {
    ComponentRegistry::Register<MeshFilter>("MeshFilter").Field("sharedMesh", &MeshFilter::sharedMesh);
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer").Field("sharedMaterials", &MeshRenderer::sharedMaterials);
    // The viewport rect goes through a getter and setter pair as a Vector4, with width in z and
    // height in w: (0, 0, 0.5, 1) is half the width and the full height. Both lambdas must keep
    // this order, or a copied camera would get a different rect.
    ComponentRegistry::Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Property<Vector4>("rect", [](const Camera& c) { return Vector4(c.rect.x, c.rect.y, c.rect.width, c.rect.height); },
                           [](Camera& c, const Vector4& v) { c.rect = {v.x, v.y, v.z, v.w}; })
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
    ComponentRegistry::Register<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity);
    // The cached mesh and list slot stay unregistered, since they belong to one instance. A new
    // plane starts with a built size of -1 and so builds its own grid at the first mesh() call.
    ComponentRegistry::Register<WaterPlane>("WaterPlane")
        .Field("size", &WaterPlane::size)
        .Field("cells", &WaterPlane::cells)
        .Field("waveHeight", &WaterPlane::waveHeight)
        .Field("waveLength", &WaterPlane::waveLength)
        .Field("waveSpeed", &WaterPlane::waveSpeed)
        .Field("deepColor", &WaterPlane::deepColor)
        .Field("shallowColor", &WaterPlane::shallowColor)
        .Field("highlightColor", &WaterPlane::highlightColor);
}

}  // namespace Engine
