/*
 * Builds a list of drawing states once, then works through it a few entries per call, sending each
 * through the same scene and UI passes as real frames. The constructor makes one triangle, the
 * textures and the materials that the steps point to by plain pointer. Run turns a step into
 * either a one-command UI list or a one-camera frame. When the list is used up, the GL objects and
 * the assets are dropped, and later calls return at once.
 */
#include "platform/render/gl/GLWarmUp.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLPasses.h"
#include "platform/render/gl/GLResources.h"

namespace Engine {

namespace {
constexpr int kSide = 8;   // of the warm-up target, in pixels
}

GLWarmUp::GLWarmUp(int samples, GLResources& resources) : m_Resources(resources), m_Target(samples, false) {
    m_Triangle = std::make_shared<Mesh>("warm-up");
    const Vector3 corners[] = {{-1.f, -1.f, 0.5f}, {-1.f, 1.f, 0.5f}, {1.f, -1.f, 0.5f}};
    const Vector2 uv[] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}};
    const int triangle[] = {0, 1, 2};
    m_Triangle->SetVertices(corners);
    m_Triangle->SetUVs(uv);
    m_Triangle->SetTriangles(triangle);

    // Every sampling a texture can ask for: none (the white texture), and both filters by both wraps.
    std::vector<const Texture*> samplings{nullptr};
    // Two filters by two wraps give 4 textures, so with the null entry there are 5 samplings. The
    // whole list is then 2 × 2 × 5 = 20 mesh draws, water, sky and 2 × 5 UI draws: 32 steps, or 8
    // calls at 4 a call.
    for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear})
        for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat}) {
            auto t = std::make_shared<Texture>(4, 4);
            t->filterMode = filter;
            t->wrapMode = wrap;
            samplings.push_back(t.get());
            m_Textures.push_back(std::move(t));
        }
    for (bool transparent : {false, true})
        for (bool doubleSided : {false, true})
            for (size_t i = 0; i < samplings.size(); ++i) {
                auto m = Material::Create(Color::White(), Shading::Lit, "warm-up");
                m->transparent = transparent;
                m->doubleSided = doubleSided;
                // Entry 0 of samplings is the null one, so sampling i belongs to texture i - 1.
                if (i > 0) m->mainTexture = m_Textures[i - 1];
                m_Steps.push_back({.material = m.get()});
                m_Materials.push_back(std::move(m));
            }
    m_Steps.push_back({.water = true});
    m_Steps.push_back({.sky = true});
    for (bool clip : {false, true})
        for (const Texture* t : samplings) m_Steps.push_back({.ui = true, .clip = clip, .uiTexture = t});

    m_Frame.instances.resize(1);
    m_List.vertices = {{corners[0], uv[0], {255, 255, 255, 255}}, {corners[1], uv[1], {255, 255, 255, 255}},
                       {corners[2], uv[2], {255, 255, 255, 255}}};
    m_List.indices = {0, 1, 2};
}

GLWarmUp::~GLWarmUp() { Release(); }

void GLWarmUp::Release() {
    // After Step has finished, the triangle is null and the texture list empty, so the
    // destructor's second call does nothing.
    if (m_Triangle) m_Resources.ReleaseMesh(*m_Triangle);
    for (const auto& t : m_Textures) m_Resources.ReleaseTexture(*t);
}

void GLWarmUp::Step(GLPasses& passes) {
    if (done()) return;
    m_Target.Bind(kSide, kSide);
    glViewport(0, 0, kSide, kSide);
    for (int i = 0; i < kStatesPerFrame && !done(); ++i) Run(m_Steps[m_Next++], passes);
    if (!done()) return;
    Release();   // the driver keeps the variants; the warm-up's objects are no longer needed
    // m_Steps still points at these materials and textures, but done() is true from here on, so no
    // step is read again.
    m_Materials.clear();
    m_Textures.clear();
    m_Triangle.reset();
}

void GLWarmUp::Run(const Draw& d, GLPasses& passes) {
    if (d.ui) {
        m_List.commands = {{.texture = d.uiTexture, .firstIndex = 0, .indexCount = 3, .clip = d.clip, .clipWidth = kSide, .clipHeight = kSide}};
        passes.UI(m_List, m_Stats);
        return;
    }
    m_Frame.Clear();
    // The batch below draws one instance, so the frame needs one element here.
    m_Frame.instances.resize(1);
    CameraView view;
    view.viewportWidth = view.viewportHeight = kSide;
    view.drawSky = d.sky;
    if (d.material) {
        m_Frame.batches.push_back({.mesh = m_Triangle.get(), .material = d.material, .instanceCount = 1});
        (d.material->transparent ? view.transparentCount : view.opaqueCount) = 1;
    }
    if (d.water) {
        m_Frame.water.push_back({.mesh = m_Triangle.get()});
        view.waterCount = 1;
    }
    m_Frame.cameras.push_back(view);
    passes.Scene(m_Frame, m_Stats);
}

}  // namespace Engine
