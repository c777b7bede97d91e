/*
 * Creates and clones materials, drawing a fresh sort key for each from one shared counter.
 */
#include "platform/render/Material.h"

namespace Engine {

namespace {
uint32_t NextSortKey() {
    static uint32_t next = 0;
    // The first key handed out is 1.
    return ++next;
}
}  // namespace

Material::Material(std::string name) : Object(std::move(name)), m_SortKey(NextSortKey()) {}

std::shared_ptr<Material> Material::Create(Color color, Shading shading, std::string name) {
    auto m = std::make_shared<Material>(std::move(name));
    m->color = color;
    m->shading = shading;
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    // The constructor draws a new key here. Any setting added to Material needs a line below, or
    // clones fall back to its default. The texture itself stays shared.
    auto m = std::make_shared<Material>(name());
    m->color = color;
    m->mainTexture = mainTexture;
    m->mainTextureScale = mainTextureScale;
    m->mainTextureOffset = mainTextureOffset;
    m->emission = emission;
    m->shading = shading;
    m->flatShading = flatShading;
    m->transparent = transparent;
    m->doubleSided = doubleSided;
    m->renderQueue = renderQueue;
    return m;
}

}  // namespace Engine
