// The GL back end's warm-up: one small off-screen draw of every drawing state (GLDrawState) the
// passes can use, drawn through the passes themselves, a few states a frame, so a driver that builds
// shader variants on first use (Mesa's llvmpipe among them; a cold shader cache) builds them all
// while a loading screen shows instead of on the frame of play that first needs one.
#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/gl/GLTargets.h"

#include <memory>
#include <vector>

namespace Engine {

class GLPasses;
class GLResources;
class Material;
class Mesh;
class Texture;

class GLWarmUp {
public:
    static constexpr int kStatesPerFrame = 4;

    GLWarmUp(int samples, GLResources& resources);   // the context must be current while it lives
    ~GLWarmUp();
    GLWarmUp(const GLWarmUp&) = delete;
    GLWarmUp& operator=(const GLWarmUp&) = delete;

    // Draws the next states into a target of its own (the scene target's kind), inside a frame;
    // the caller binds its own target again afterwards.
    void Step(GLPasses& passes);
    bool done() const { return m_Next >= m_Steps.size(); }

private:
    struct Draw {
        const Material* material = nullptr;   // a mesh draw with it (blended if it is transparent)
        bool water = false, sky = false;
        bool ui = false, clip = false;
        const Texture* uiTexture = nullptr;
    };
    void Run(const Draw& d, GLPasses& passes);
    void Release();   // the GL objects of its meshes and textures

    GLResources& m_Resources;
    GLTargets m_Target;
    std::shared_ptr<Mesh> m_Triangle;
    std::vector<std::shared_ptr<Texture>> m_Textures;   // one per filter and wrap
    std::vector<std::shared_ptr<Material>> m_Materials;
    std::vector<Draw> m_Steps;
    size_t m_Next = 0;
    RenderFrame m_Frame;
    UIDrawList m_List;
    RenderStats m_Stats;                                // not the frame's
};

}  // namespace Engine
