// Pixels of real frames: offscreen GL (SDL's offscreen driver, Mesa), read back after each frame.
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/WaterPlane.h"
#include "platform/render/gl/GLBackend.h"
#include "tests/support/OffscreenTest.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

using namespace Engine;

namespace {

// Frames are 96 pixels wide and 128 high. The checks read `pixels`, the copy taken after a frame,
// so a change to the scene needs another Frame() before it can be seen here.
class GLRenderTest : public Testing::OffscreenTest<96, 128> {
protected:
    static constexpr int W = kWidth, H = kHeight;

    // Rows are stored one after another starting with the bottom one, so At(2, 2) reads index 2 *
    // 96 + 2 = 194. x must stay within 0 to 95 and y within 0 to 127.
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * W + static_cast<size_t>(x)]; }
    Color32 Centre() const { return At(W / 2, H / 2); }

    // Makes any primitive in spite of its name, with Cube as the default. The material is shared
    // with the caller, so a later change to it shows on the object in the next frame without
    // setting it again; the culling test relies on this.
    GameObject* Cube(Vector3 position, std::shared_ptr<Material> material, PrimitiveType type = PrimitiveType::Cube) {
        GameObject* go = Primitives::CreatePrimitive(type);
        go->transform()->SetPosition(position);
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }

};

// Compares the three colour channels one by one and leaves alpha out. A check that must cover
// alpha compares whole Color32 values instead.
void ExpectNear(Color32 got, Color32 want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(GLRenderTest, RedUnlitCubeInFrontOfTheCameraIsRedAtTheCentre) {
    Cube({0, 0, 4}, Material::Create(Color::Red(), Shading::Unlit));
    Frame();
    EXPECT_EQ(Centre(), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(2, 2), (Color32{0, 0, 0, 255})) << "the background around it";
    // Behind the camera nothing shows.
    camera->transform()->SetEulerAngles({0, 180, 0});
    Frame();
    EXPECT_EQ(Centre(), (Color32{0, 0, 0, 255}));
}

TEST_F(GLRenderTest, FacesTurnedToTheLightAreBrighterAndAmbientLightsTheRest) {
    GameObject* sun = GameObject::Create("sun");
    sun->AddComponent<Light>()->color = Color::White();
    sun->transform()->SetEulerAngles({90, 0, 0});   // straight down
    RenderSettings::current().ambientLight = Color(0.2f, 0.2f, 0.2f);
    // Seen from above and in front: the top face gets the light, the front face only ambient.
    camera->transform()->SetPosition({0, 3, -3});
    camera->transform()->LookAt(Vector3(0, 0, 0));
    // Scaled by 2 about the origin, the cube spans -1 to 1 on each axis. The points projected
    // below, (0, 1, 0.3) and (0, -0.3, -1), therefore lie on its top and front faces.
    Cube({0, 0, 0}, Material::Create(Color::White()))->transform()->SetLocalScale(Vector3(2.f));
    Frame();
    // The projected point is in pixels with the same bottom-left origin as At, so its x and y only
    // need truncating to become indices.
    const Vector3 top = camera->WorldToScreenPoint({0, 1, 0.3f});
    const Vector3 front = camera->WorldToScreenPoint({0, -0.3f, -1});
    const Color32 lit = At(static_cast<int>(top.x), static_cast<int>(top.y));
    const Color32 shade = At(static_cast<int>(front.x), static_cast<int>(front.y));
    EXPECT_GT(lit.r, 240);
    // The expected value is 39.78, so reds from 34 to 45 pass. That is far below the 240 asked of
    // the lit face, which keeps the two faces clearly apart.
    EXPECT_NEAR(shade.r, 0.2 * (0.78) * 255, 6) << "ambient on a side face (no sky light from above)";
}

TEST_F(GLRenderTest, FogFadesFarObjectsToTheFogColour) {
    // This is a reference to the live settings, so the writes below take effect in the next frame.
    auto& look = RenderSettings::current();
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogColor = Color(0.f, 0.f, 1.f);
    // Linear fog grows from 0 at distance 10 to 1 at distance 30. A face at 20 gets (20 - 10) /
    // (30 - 10) = 0.5, which mixes red and blue to about (128, 0, 128).
    look.fogStartDistance = 10.f;
    look.fogEndDistance = 30.f;
    GameObject* cube = Cube({0, 0, 5}, Material::Create(Color::Red(), Shading::Unlit));
    Frame();
    ExpectNear(Centre(), {255, 0, 0, 255}, 1, "nearer than the fog start: untouched");
    cube->transform()->SetPosition({0, 0, 20.5f});   // the near face at 20: half way
    // The depth scale stays 1, so the near face remains half a unit in front of the object's
    // position. Scaling z as well would bring the face closer and change the expected fog.
    cube->transform()->SetLocalScale(Vector3(6.f, 6.f, 1.f));
    Frame();
    ExpectNear(Centre(), {128, 0, 128, 255}, 3, "half fogged");
    // The near face is now at 40, where the linear formula gives 1.5. It has to be clamped to 1,
    // leaving pure fog colour with no red.
    cube->transform()->SetPosition({0, 0, 40.5f});
    cube->transform()->SetLocalScale(Vector3(20.f, 20.f, 1.f));
    Frame();
    ExpectNear(Centre(), {0, 0, 255, 255}, 1, "past the fog end: the fog colour");
}

TEST_F(GLRenderTest, TransparentObjectsBlendFarToNearWhateverTheirCreationOrder) {
    auto red = Material::Create(Color(1, 0, 0, 0.5f), Shading::Unlit);
    auto green = Material::Create(Color(0, 1, 0, 0.5f), Shading::Unlit);
    red->transparent = green->transparent = true;
    // Green is nearer but made first: drawn last it must end on top.
    Cube({0, 0, 3}, green, PrimitiveType::Quad);
    // Blending in the opposite order would give about (128, 64, 0) at the centre instead of (64,
    // 128, 0). The tolerance of 3 tells the two apart, so this one pixel proves the order.
    Cube({0, 0, 5}, red, PrimitiveType::Quad)->transform()->SetLocalScale(Vector3(4.f));
    Frame();
    // black → red at half → green at half over that
    ExpectNear(Centre(), {64, 128, 0, 255}, 3, "green over red over black");
    // An opaque object in front hides both, even though transparent ones draw later.
    Cube({0, 0, 2}, Material::Create(Color::White(), Shading::Unlit))->transform()->SetLocalScale(Vector3(0.2f));
    Frame();
    ExpectNear(Centre(), {255, 255, 255, 255}, 1, "depth test against opaque");
}

TEST_F(GLRenderTest, BackFacesAreCulledUnlessDoubleSided) {
    auto material = Material::Create(Color::Red(), Shading::Unlit);
    GameObject* quad = Cube({0, 0, 3}, material, PrimitiveType::Quad);
    quad->transform()->SetEulerAngles({0, 180, 0});   // its front looks away from the camera
    Frame();
    EXPECT_EQ(Centre(), (Color32{0, 0, 0, 255}));
    // The quad holds this same material, so the flag reaches it without touching the object.
    // Nothing else changes between the two frames.
    material->doubleSided = true;
    Frame();
    EXPECT_EQ(Centre(), (Color32{255, 0, 0, 255}));
}

TEST_F(GLRenderTest, BatchedAndSingleDrawsGiveTheSameImage) {
    auto a = Material::Create(Color(0.9f, 0.3f, 0.2f));
    auto b = Material::Create(Color(0.2f, 0.5f, 0.9f));
    GameObject::Create("sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    // Lays out 6 columns and 4 rows at depths 8, 9 and 10. For i = 7 that is column 1, row 1, at
    // (-1.5, -0.5, 9), a cube with material a. The remainders by 2 and 3 vary independently, so
    // both shapes occur with both materials.
    for (int i = 0; i < 24; ++i) {
        GameObject* go = Cube({(i % 6) - 2.5f, (i / 6) - 1.5f, 8.f + (i % 3)}, i % 2 ? a : b,
                              i % 3 ? PrimitiveType::Cube : PrimitiveType::Sphere);
        go->transform()->SetEulerAngles({i * 15.f, i * 25.f, 0});
        go->transform()->SetLocalScale(Vector3(0.8f));
    }
    Frame();
    // A copy is needed because the next Frame() overwrites `pixels`.
    const std::vector<Color32> batched = pixels;
    // Two meshes times two materials make four batches, however the 24 objects are interleaved.
    EXPECT_EQ(Graphics::stats().drawCalls, 4);
    Graphics::SetBatching(false);
    Frame();
    // Batching is a setting on Graphics and not on this fixture, so it is turned back on right
    // after the frame, before later tests can draw with it off.
    Graphics::SetBatching(true);
    EXPECT_EQ(Graphics::stats().drawCalls, 24);
    // The images must match exactly, without tolerance: batching may change the number of draw
    // calls but no pixel.
    EXPECT_EQ(pixels, batched);
}

TEST_F(GLRenderTest, TexturesAndMeshEditsReachTheScreen) {
    auto texture = std::make_shared<Texture>(2, 2);
    // Point filtering keeps each texel a flat block of colour. Bilinear filtering would mix
    // neighbours and break the zero tolerance used below.
    texture->filterMode = FilterMode::Point;
    texture->SetPixels(std::vector<Color32>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    auto material = Material::Create(Color::White(), Shading::Unlit);
    material->mainTexture = texture;
    GameObject* quad = Cube({0, 0, 1}, material, PrimitiveType::Quad);
    // The quad is centred on the view axis, so its four texels meet in the middle of the image.
    // Pixel (24, 32) falls in the bottom-left texel and (72, 96) in the top-right one.
    quad->transform()->SetLocalScale(Vector3(4.f));
    Frame();
    // Bottom-left texel is row 0, column 0.
    ExpectNear(At(W / 4, H / 4), {255, 0, 0, 255}, 0, "bottom-left");
    ExpectNear(At(3 * W / 4, 3 * H / 4), {255, 255, 255, 255}, 0, "top-right");
    texture->SetPixel(0, 0, {255, 255, 0, 255});
    texture->Apply();
    Frame();
    ExpectNear(At(W / 4, H / 4), {255, 255, 0, 255}, 0, "texel changed after Apply");

    // A run-time mesh, changed after its first upload, shows its new shape.
    auto mesh = std::make_shared<Mesh>();
    mesh->MarkDynamic();
    // This triangle covers the half above the diagonal from bottom left to top right. Its corners
    // run clockwise as the camera sees them, so it faces the camera and is not culled.
    mesh->SetVertices(std::vector<Vector3>{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    mesh->SetTriangles(std::vector<int>{0, 1, 2});
    quad->GetComponent<MeshFilter>()->sharedMesh = mesh;
    // The new mesh is given no texture coordinates. Without a texture the material's plain white
    // shows, which is what the pixel checks expect.
    material->mainTexture = nullptr;
    Frame();
    EXPECT_EQ(At(W / 4, 3 * H / 4), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(3 * W / 4, H / 4), (Color32{0, 0, 0, 255}));
    // The vertex count and the indices stay the same and only positions change, so an upload
    // triggered by a new size alone would miss this edit. The triangle now covers the half below
    // the diagonal, still clockwise, and the two checked pixels swap colours.
    mesh->SetVertices(std::vector<Vector3>{{-1, -1, 0}, {1, 1, 0}, {1, -1, 0}});
    Frame();
    EXPECT_EQ(At(W / 4, 3 * H / 4), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(At(3 * W / 4, H / 4), (Color32{255, 255, 255, 255}));
}

TEST_F(GLRenderTest, UIDrawsOverTheSceneWithinItsClip) {
    Cube({0, 0, 10}, Material::Create(Color::Red(), Shading::Unlit))->transform()->SetLocalScale(Vector3(10.f));
    UIDrawList ui;
    // Maps list coordinates straight to pixels, with (0, 0) at the bottom left, so the vertices
    // and the clip below can be given in pixels.
    ui.toClip = glm::ortho(0.f, static_cast<float>(W), 0.f, static_cast<float>(H), -1.f, 1.f);
    // Alpha 128 of 255 is about 0.502. White over red then leaves red at 255 and raises green and
    // blue from 0 to about 128.
    const Color32 white{255, 255, 255, 128};
    ui.vertices = {{{0, 0, 0}, {0, 0}, white}, {{0, H, 0}, {0, 1}, white}, {{W, H, 0}, {1, 1}, white}, {{W, 0, 0}, {1, 0}, white}};
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.commands.push_back({nullptr, 0, 6, true, 0, 0, W / 2, H});   // left half only
    // The hook captures the list by reference, so it must be removed before `ui` goes out of
    // scope. A later frame would otherwise draw from a dead object.
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] { Graphics::DrawUI(ui); }), HookOrder::UICanvas);
    Frame();
    FrameLoop::RemoveHook(hook);
    ExpectNear(At(W / 4, H / 2), {255, 128, 128, 255}, 2, "half-white over red");
    EXPECT_EQ(At(3 * W / 4, H / 2), (Color32{255, 0, 0, 255})) << "outside the clip";
}

TEST_F(GLRenderTest, EveryUIListOfAFrameAndEveryChangeBetweenFramesReachesTheScreen) {
    // Two lists a frame (left and right half); the left one changes colour every frame, the right
    // one stays, for more frames than the back end keeps buffers.
    auto half = [](float x0, float x1, Color32 c) {
        UIDrawList l;
        l.toClip = glm::ortho(0.f, static_cast<float>(W), 0.f, static_cast<float>(H), -1.f, 1.f);
        l.vertices = {{{x0, 0, 0}, {0, 0}, c}, {{x0, H, 0}, {0, 1}, c}, {{x1, H, 0}, {1, 1}, c}, {{x1, 0, 0}, {1, 0}, c}};
        l.indices = {0, 1, 2, 0, 2, 3};
        l.commands.push_back({nullptr, 0, 6});
        return l;
    };
    UIDrawList left, right = half(W / 2, W, {0, 0, 255, 255});
    // Both lists are captured by reference, so assigning to `left` in the loop changes what the
    // next frame draws without registering the hook again.
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] {
        Graphics::DrawUI(left);
        Graphics::DrawUI(right);
    }), HookOrder::UICanvas);
    const Color32 colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 0, 255}};
    for (const Color32 c : colours) {
        left = half(0, W / 2, c);
        // Only the fourth colour, (255, 0, 255), meets this condition. The fifth vertex is not
        // used by any index, so the picture stays the same while the list's data grows for one
        // frame and shrinks again in the next.
        if (c.r == 255 && c.b == 255) left.vertices.push_back(left.vertices[0]);   // a longer list once
        Frame();
        EXPECT_EQ(At(W / 4, H / 2), c);
        EXPECT_EQ(At(3 * W / 4, H / 2), (Color32{0, 0, 255, 255}));
    }
    FrameLoop::RemoveHook(hook);
}

TEST_F(GLRenderTest, OnlyABackendForAVisibleWindowCopiesFramesToTheWindow) {
    Cube({0, 0, 4}, Material::Create(Color::Red(), Shading::Unlit));
    // Framebuffer 0 is the window's own. The lambda reads its centre pixel directly, unlike
    // Centre(), which looks at the read-back frame.
    auto windowCentre = [] {
        Color32 c{};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(W / 2, H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
        return c;
    };
    // Paints the window blue through GL itself. A copied frame would turn its centre red, so blue
    // after Frame() shows that nothing was copied.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame();
    EXPECT_EQ(Centre(), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(windowCentre(), (Color32{0, 0, 255, 255})) << "the offscreen host's frames stay in the render target";
    GLBackend::Options o;
    o.msaaSamples = 0;
    o.toWindow = true;
    // The scene stays as it is and only the back end is replaced, so the toWindow option accounts
    // for the window turning red.
    Graphics::SetBackend(std::make_unique<GLBackend>(o));
    Frame();
    EXPECT_EQ(Centre(), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(windowCentre(), (Color32{255, 0, 0, 255})) << "a window's frames are copied to it";
}

TEST_F(GLRenderTest, AFrameUploadsOnlyThePerFrameDataThatChanged) {
    GameObject* moving = Cube({-1, 0, 6}, Material::Create(Color::Red(), Shading::Unlit));
    Cube({1, 0, 6}, Material::Create(Color::Green(), Shading::Unlit));
    UIDrawList ui;
    const Color32 white{255, 255, 255, 255};
    ui.vertices = {{{0, 0, 0}, {0, 0}, white}, {{0, 0.2f, 0}, {0, 1}, white}, {{0.2f, 0.2f, 0}, {1, 1}, white}};
    ui.indices = {0, 1, 2};
    ui.commands.push_back({nullptr, 0, 3});
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] { Graphics::DrawUI(ui); }), HookOrder::UICanvas);
    for (int i = 0; i < 4; ++i) Frame();   // every buffer in turn has held this frame once
    // Taken as a copy, because the next frame replaces the figures held by Graphics.
    const RenderStats still = Graphics::stats();
    moving->transform()->SetPosition({-1, 0.5f, 6});
    Frame();
    const RenderStats moved = Graphics::stats();
    FrameLoop::RemoveHook(hook);
    EXPECT_GT(still.streamedBytes, 0);
    EXPECT_EQ(still.uploadedBytes, 0) << "a frame like the one its buffers held";
    // Moving a cube changes values but not the amount of data, so the streamed size stays equal.
    // streamedBytes measures what a frame needs, while uploadedBytes measures the part that
    // differed from what its buffer already held.
    EXPECT_EQ(moved.streamedBytes, still.streamedBytes);
    EXPECT_GT(moved.uploadedBytes, 0) << "the moved cube";
    EXPECT_LT(moved.uploadedBytes, moved.streamedBytes) << "only what changed";
}

TEST_F(GLRenderTest, SkyGoesFromHorizonToTopColour) {
    camera->clearFlags = CameraClearFlags::Skybox;
    auto& look = RenderSettings::current();
    look.skyTopColor = Color(0.f, 0.f, 1.f);
    look.skyHorizonColor = Color(1.f, 1.f, 1.f);
    look.sunSize = 0.f;
    camera->transform()->SetEulerAngles({-30, 0, 0});   // looking up a little: the horizon is below the centre
    Frame();
    const Color32 top = At(W / 2, H - 1), low = At(W / 2, 0);
    EXPECT_GT(top.b, 200);
    // The horizon is white and the top is blue, so both have full blue and that channel cannot
    // tell them apart. Red can: it falls from 255 at the horizon to 0 at the top.
    EXPECT_LT(top.r, low.r) << "bluer toward the top";
    EXPECT_GT(low.r, 200);
}

TEST_F(GLRenderTest, EveryKindOfDrawTogetherRaisesNoGLError) {
    // GL keeps an error flag until it is read and returns one flag per call. Draining them first
    // keeps an error raised earlier from being blamed on this test.
    while (glGetError() != GL_NO_ERROR) {}
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->transform()->SetPosition({0, 4, -8});
    camera->transform()->LookAt(Vector3(0, 0, 4));
    RenderSettings::current().fog = true;
    GameObject::Create("sun")->AddComponent<Light>()->transform()->SetEulerAngles({45, 20, 0});
    GameObject::Create("sea")->AddComponent<WaterPlane>()->size = 40.f;
    auto glass = Material::Create(Color(0.5f, 1, 1, 0.5f));
    glass->transparent = true;
    auto textured = Material::Create(Color::White(), Shading::Unlit);
    textured->mainTexture = std::make_shared<Texture>(4, 4);
    Cube({0, 1, 4}, glass, PrimitiveType::Sphere);
    Cube({2, 1, 4}, textured, PrimitiveType::Capsule);
    Cube({-2, 1, 4}, Material::Create(Color::Red()), PrimitiveType::Cone);
    auto mesh = std::make_shared<Mesh>();   // two sub-meshes, two materials
    mesh->SetVertices(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // The count is set first so that index 1 exists when the second triangle list is assigned to
    // it.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(std::vector<int>{0, 1, 2}, 0);
    mesh->SetTriangles(std::vector<int>{0, 2, 3}, 1);
    GameObject* two = Cube({0, 2, 2}, glass, PrimitiveType::Quad);
    two->GetComponent<MeshFilter>()->sharedMesh = mesh;
    // Materials pair with sub-meshes by position: glass draws triangle 0 and textured draws
    // triangle 1. The object therefore needs one transparent and one opaque draw.
    two->GetComponent<MeshRenderer>()->sharedMaterials = {glass, textured};
    UIDrawList ui;
    ui.vertices = {{{0, 0, 0}, {0, 0}, {255, 255, 255, 255}}, {{0, 0.5f, 0}, {0, 1}, {255, 255, 255, 255}}, {{0.5f, 0.5f, 0}, {1, 1}, {255, 255, 255, 255}}};
    ui.indices = {0, 1, 2};
    // The command holds a raw pointer. The `textured` material keeps the texture alive until after
    // the last frame that draws it.
    ui.commands.push_back({textured->mainTexture.get(), 0, 3});
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] { Graphics::DrawUI(ui); }), HookOrder::UICanvas);
    Frame();
    Frame();
    FrameLoop::RemoveHook(hook);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Graphics::stats().uiCommands, 1);
    // The sphere, capsule and cone give three calls, the split mesh two and the water one. The sky
    // adds nothing to this figure, and UI commands have their own counter.
    EXPECT_EQ(Graphics::stats().drawCalls, 6) << "three meshes, two sub-meshes, the water";
}

TEST_F(GLRenderTest, TheWarmUpDrawsEveryStateOfPlayAndNamesOneItMissed) {
    std::vector<std::string> warnings;
    // The handler is a named object because Unsubscribe below must be given the same one. It
    // writes to the local `warnings`, so it has to be unsubscribed before the test ends.
    const Debug::Handler keep([&](const std::string& message, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(message);
    });
    Debug::logMessageReceived().Subscribe(keep);
    Frame();   // the warm-up waits for the first frame to be presented
    EXPECT_FALSE(Graphics::WarmUp());
    int frames = 1;
    // Each pass asks for one step of warm-up and then draws a frame, until WarmUp reports that it
    // is done. `frames` starts at 1 to count the frame already drawn above.
    for (; frames < 40 && !Graphics::WarmUp(); ++frames) Frame();
    EXPECT_LT(frames, 40) << "a loading screen of 0.6 s must be enough";
    EXPECT_TRUE(Graphics::WarmUp());

    // Everything a scene can draw with: opaque and transparent, culled and double-sided, each
    // texture filter and wrap, water, sky, and UI with and without a clip.
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->transform()->SetPosition({0, 4, -8});
    camera->transform()->LookAt(Vector3(0, 0, 4));
    GameObject::Create("sea")->AddComponent<WaterPlane>()->size = 40.f;
    std::vector<std::shared_ptr<Texture>> textures;
    UIDrawList ui;
    ui.vertices = {{{0, 0, 0}, {0, 0}, {255, 255, 255, 255}}, {{0, 0.5f, 0}, {0, 1}, {255, 255, 255, 255}}, {{0.5f, 0.5f, 0}, {1, 1}, {255, 255, 255, 255}}};
    ui.indices = {0, 1, 2};
    float x = -4;
    for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear})
        for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat}) {
            // The vector keeps the textures alive, since the UI commands hold raw pointers to
            // them. Sides of 16 and 8 are both powers of two, which keeps these draws clear of the
            // variant tested at the end.
            auto t = textures.emplace_back(std::make_shared<Texture>(16, 8));
            t->filterMode = filter;
            t->wrapMode = wrap;
            for (bool transparent : {false, true})
                for (bool doubleSided : {false, true}) {
                    auto m = Material::Create(Color(1, 1, 1, 0.5f));
                    m->mainTexture = t;
                    m->transparent = transparent;
                    m->doubleSided = doubleSided;
                    // x advances by half a unit per cube. Two filters, two wraps, two blend states
                    // and two culling states make 16 cubes, at x from -3.5 to 4.
                    Cube({x += 0.5f, 1, 4}, m);
                }
            ui.commands.push_back({t.get(), 0, 3});
            ui.commands.push_back({t.get(), 0, 3, true, 0, 0, W / 2, H});
        }
    Cube({0, 2, 4}, Material::Create(Color::Red()));
    ui.commands.push_back({nullptr, 0, 3, true, 0, 0, W / 2, H});
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] { Graphics::DrawUI(ui); }), HookOrder::UICanvas);
    Frame();
    // Comparing whole vectors makes a failure print the text of the unexpected warnings and not
    // just their number.
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "each of these was warmed up";

    // A texture whose sides are not powers of two samples with a variant of its own.
    auto odd = std::make_shared<Texture>(3, 5);
    // The hook sees `ui` by reference, so this command joins the next frame. It has no clip, which
    // matches the "scissor off" in the expected warning.
    ui.commands.push_back({odd.get(), 0, 3});
    Frame();
    FrameLoop::RemoveHook(hook);
    Debug::logMessageReceived().Unsubscribe(keep);
    // ASSERT leaves the test at once, so it comes after the hook and the handler are removed. It
    // also guards the access to warnings[0] below.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("warm-up did not prepare (program ui, blend on, cull off, scissor off, texture bilinear clamped of other sides"),
              std::string::npos) << warnings[0];
}

TEST_F(GLRenderTest, ScreenshotIsAPngOfTheLastFrame) {
    Cube({0, 0, 4}, Material::Create(Color::Green(), Shading::Unlit));
    Frame();
    // A name of this process's own: another build's suite may run the same test at the same time.
    const std::string path = (std::filesystem::temp_directory_path() / ("bh_render_test_shot_" + std::to_string(::getpid()) + ".png")).string();
    Graphics::SaveScreenshot(path);
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file stores, and `n` receives the file's own
    // count. The offsets below can therefore use 4 bytes per pixel.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    // PNG rows run top to bottom: the top-left pixel is the background, the centre the cube.
    EXPECT_EQ(data[0], 0);
    // The offset is (64 * 96 + 48) * 4 = 24768, the red byte of the centre pixel. Adding 1 reaches
    // green.
    const size_t centre = (static_cast<size_t>(H / 2) * W + W / 2) * 4;
    EXPECT_EQ(data[centre + 1], 255);
    stbi_image_free(data);
    std::filesystem::remove(path);
    EXPECT_THROW(Graphics::SaveScreenshot("/nonexistent-dir/x.png"), std::system_error);
}

}  // namespace
