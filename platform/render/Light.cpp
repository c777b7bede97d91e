/*
 * Keeps the enabled lights in one shared list, which OnEnable and OnDisable maintain, and finds
 * the brightest by scanning that list on each call.
 */
#include "platform/render/Light.h"
#include "platform/core/DenseList.h"

namespace Engine {

namespace {
struct Lights {
    DenseList<Light> list;
};
Lights& L() {
    static Lights l;
    return l;
}
}  // namespace

Light::~Light() { L().list.Remove(m_ListIndex); }
void Light::OnEnable() { L().list.Add(this, m_ListIndex); }
void Light::OnDisable() { L().list.Remove(m_ListIndex); }
const std::vector<Light*>& Light::active() { return L().list.items(); }

Light* Light::sun() {
    Light* best = nullptr;
    // Between equal intensities the one earlier in the list wins.
    for (Light* l : active())
        if (!best || l->intensity > best->intensity) best = l;
    return best;
}

}  // namespace Engine
