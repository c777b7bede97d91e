// A directional light: parallel rays along its object's +z, like the sun. The brightest active
// one lights the scene and tints the sky around its direction.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Color.h"

#include <vector>

namespace Engine {

enum class LightType { Directional };
BH_ENUM_NAMES(LightType, "Directional")

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1.f, 0.96f, 0.88f, 1.f};
    float intensity = 1.f;

    // --- Finding ---------------------------------------------------------------------------
    static Light* sun();                              // the brightest active light, or nullptr
    static const std::vector<Light*>& active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_ListIndex = -1;               // slot in active()
};

}  // namespace Engine
