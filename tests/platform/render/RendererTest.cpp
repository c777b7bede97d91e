// The renderer front end under a recording backend: what is drawn, in which batches and order.
#include "platform/core/GameObject.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/WaterPlane.h"
#include "platform/render/null/NullBackend.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>

using namespace Engine;

namespace {

// Keeps a copy of the last frame's batches per camera; counts like the null backend.
class RecordingBackend : public RenderBackend {
public:
    // The positions are copied out of the frame so that they can be read after it has ended. Mesh
    // and material stay borrowed pointers, good for comparing with what the test created.
    struct Batch {
        const Mesh* mesh;
        const Material* material;
        uint32_t instances;
        std::vector<Vector3> positions;
    };
    // Batches of all cameras go into the same two lists, one camera after the other and in the
    // order the renderer chose.
    std::vector<Batch> opaque, transparent;
    std::vector<int> uiOrder;   // sortingOrder of each DrawUI, in call order
    int waterDraws = 0;

    // Clearing here and not in EndFrame keeps the last frame's record readable after Step()
    // returns.
    void BeginFrame(int w, int h) override {
        opaque.clear();
        transparent.clear();
        uiOrder.clear();
        waterDraws = 0;
        m_Null.BeginFrame(w, h);
    }
    // A camera's view holds only start positions and counts into the frame's shared batch array,
    // and Copy turns these ranges into lists of their own.
    void Render(const RenderFrame& f) override {
        m_Null.Render(f);
        for (const CameraView& v : f.cameras) {
            Copy(f, v.firstOpaque, v.opaqueCount, opaque);
            Copy(f, v.firstTransparent, v.transparentCount, transparent);
            waterDraws += static_cast<int>(v.waterCount);
        }
    }
    void DrawUI(const UIDrawList& list) override {
        uiOrder.push_back(list.sortingOrder);
        m_Null.DrawUI(list);
    }
    void EndFrame() override { m_Null.EndFrame(); }
    // The recorder creates nothing for a mesh, so there is only the handle to reset.
    void ReleaseMesh(Mesh& m) override { m.backendHandle = 0; }
    void ReleaseTexture(Texture&) override {}
    bool ReadPixels(std::vector<Color32>&, int&, int&) override { return false; }
    const RenderStats& stats() const override { return m_Null.stats(); }
    GraphicsDeviceInfo deviceInfo() const override { return {}; }
    bool drawsPixels() const override { return false; }

private:
    static void Copy(const RenderFrame& f, uint32_t first, uint32_t n, std::vector<Batch>& out) {
        for (uint32_t i = first; i < first + n; ++i) {
            const DrawBatch& b = f.batches[i];
            Batch copy{b.mesh, b.material, b.instanceCount, {}};
            // A batch's instances lie next to each other from firstInstance on. Column 3 of a glm
            // matrix is the translation, and converting it to Vector3 drops the w component.
            for (uint32_t k = 0; k < b.instanceCount; ++k) copy.positions.emplace_back(f.instances[b.firstInstance + k].model[3]);
            out.push_back(std::move(copy));
        }
    }
    // Does the counting, so stats() reports the same numbers a null backend would.
    NullBackend m_Null;
};

class RendererTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before the backend is moved into Graphics, which owns it from then on. The pointer
        // is good only while this backend stays installed, so a test that installs another one
        // must not use it afterwards.
        recorder = backend.get();
        Graphics::SetBackend(std::move(backend));
        Graphics::SetBatching(true);
        GameObject* cam = GameObject::Create("cam");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
    }
    void TearDown() override {
        // Tests may leave batching off or install another backend. Both are global, so both are
        // reset here, before the base class takes the engine down.
        Graphics::SetBatching(true);
        Graphics::SetBackend(nullptr);
        EngineTest::TearDown();
    }
    // Passing the same material to several objects lets them share a batch; a null material is
    // passed on as it is.
    GameObject* Object(PrimitiveType type, std::shared_ptr<Material> material, Vector3 position) {
        GameObject* go = Primitives::CreatePrimitive(type);
        go->transform()->SetPosition(position);
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }
    RecordingBackend* recorder = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RendererTest, RepeatedMeshesAreDrawnInOneBatchPerMeshAndMaterial) {
    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere};
    std::vector<std::shared_ptr<Material>> materials = {Material::Create(Color::Red()), Material::Create(Color::Blue())};
    // i % 2 picks the mesh and (i / 2) % 2 the material, so each run of four objects covers the
    // four combinations once. Forty objects make ten of each, all in view in an 8 by 5 grid at z =
    // 20.
    for (int i = 0; i < 40; ++i) Object(kinds[i % 2], materials[(i / 2) % 2], {(i % 8) - 4.f, (i / 8) - 2.f, 20});
    Step();
    EXPECT_EQ(Graphics::stats().drawCalls, 4);
    EXPECT_EQ(Graphics::stats().instances, 40);
    for (const auto& b : recorder->opaque) EXPECT_EQ(b.instances, 10u);

    // Left off at the end of the test; TearDown turns it on again.
    Graphics::SetBatching(false);
    Step();
    EXPECT_EQ(Graphics::stats().drawCalls, 40);
    EXPECT_EQ(Graphics::stats().instances, 40);
}

TEST_F(RendererTest, OnlyActiveEnabledRenderersWithAMeshAndMaterialAreDrawn) {
    auto red = Material::Create(Color::Red());
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = Object(PrimitiveType::Cube, red, {0, 0, 5});
    child->transform()->SetParent(parent->transform());
    GameObject* disabled = Object(PrimitiveType::Cube, red, {1, 0, 5});
    disabled->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject* noMaterial = Object(PrimitiveType::Cube, nullptr, {2, 0, 5});
    // Goes further than the null material set above: the list has no entry left at all.
    noMaterial->GetComponent<MeshRenderer>()->sharedMaterials.clear();
    GameObject* other = Object(PrimitiveType::Cube, red, {3, 0, 5});
    other->SetLayer(5);
    // All bits are set except bit 5, so this camera skips layer 5 only. Of the four objects just
    // the child of the active parent remains.
    camera->cullingMask = ~(1 << 5);
    Step();
    EXPECT_EQ(Graphics::stats().instances, 1);

    // The child itself stays active; it disappears because a parent above it is not.
    parent->SetActive(false);
    Step();
    EXPECT_EQ(Graphics::stats().instances, 0);
    parent->SetActive(true);
    disabled->GetComponent<MeshRenderer>()->SetEnabled(true);
    // Parent and component are switched on again but the child is gone, so the formerly disabled
    // cube at x = 1 must be the only one drawn. A stale entry for the child would show up as a
    // second position.
    GameObject::DestroyImmediate(child);
    Step();
    ASSERT_EQ(recorder->opaque.size(), 1u);
    EXPECT_EQ(recorder->opaque[0].positions, std::vector<Vector3>{Vector3(1, 0, 5)});
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreNotDrawn) {
    auto red = Material::Create(Color::Red());
    // Size counts as well as position: scaled to 70, the cube at x = 40 reaches 35 to each side
    // and so begins at x = 5, inside the view. The cube at z = 0.1 surrounds the camera and must
    // not be dropped although its centre is so close.
    struct Case {
        Vector3 position;
        float scale;
        bool seen;
    } cases[] = {
        {{0, 0, 10}, 1, true},     {{0, 0, -10}, 1, false},   // behind
        {{40, 0, 10}, 1, false},   {{40, 0, 10}, 70, true},   // beside, unless large enough to reach in
        {{0, 0, 2000}, 1, false},  {{0, 0, 0.1f}, 1, true},   // past the far plane; around the camera
    };
    for (const Case& c : cases) {
        GameObject* go = Object(PrimitiveType::Cube, red, c.position);
        go->transform()->SetLocalScale(Vector3(c.scale));
        Step();
        EXPECT_EQ(Graphics::stats().instances, c.seen ? 1 : 0) << c.position.x << " " << c.position.z << " x" << c.scale;
        // Removed at once, so that the next case counts one object at most.
        GameObject::DestroyImmediate(go);
    }
}

TEST_F(RendererTest, TransparentObjectsAreDrawnFarToNearAfterOpaqueOnes) {
    auto glass = Material::Create(Color(1, 1, 1, 0.5f));
    glass->transparent = true;
    // Created near to far: the order must come from the distance, not from creation.
    for (float z : {5.f, 15.f, 10.f}) Object(PrimitiveType::Quad, glass, {0, 0, z});
    // Farther away than all the glass, yet it must land in the opaque list; the distance sorts
    // only transparent objects among themselves.
    Object(PrimitiveType::Cube, Material::Create(Color::Red()), {0, 0, 30});
    Step();
    ASSERT_EQ(recorder->opaque.size(), 1u);
    std::vector<float> order;
    // Reads batches in order and the instances within each in order, so the check holds whether
    // the quads share a batch or not.
    for (const auto& b : recorder->transparent)
        for (const Vector3& p : b.positions) order.push_back(p.z);
    EXPECT_EQ(order, (std::vector<float>{15.f, 10.f, 5.f}));

    camera->transform()->SetPosition({0, 0, 40});   // from the other side the order turns round
    // From z = 40 looking back, the quads at 5, 10 and 15 are 35, 30 and 25 away, so the one at 5
    // is now drawn first.
    camera->transform()->SetEulerAngles({0, 180, 0});
    Step();
    order.clear();
    for (const auto& b : recorder->transparent)
        for (const Vector3& p : b.positions) order.push_back(p.z);
    EXPECT_EQ(order, (std::vector<float>{5.f, 10.f, 15.f}));
}

TEST_F(RendererTest, MeshesOfOneMaterialAreDrawnInTheOrderTheyWereMadeWhereverTheyLive) {
    // Where two surfaces meet at equal depth the one drawn last shows, so the order must not follow
    // heap addresses, which change from run to run. Later meshes fill the holes freed ones leave,
    // so some of them sit below meshes made before them.
    auto triangle = [] {
        auto mesh = std::make_shared<Mesh>();
        const Vector3 vertices[] = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
        const int triangles[] = {0, 1, 2};
        mesh->SetVertices(vertices);
        mesh->SetTriangles(triangles);
        return mesh;
    };
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 8; ++i) meshes.push_back(triangle());
    // Frees every second mesh, which opens gaps on the heap for the four made next.
    for (int i = 0; i < 8; i += 2) meshes[static_cast<size_t>(i)].reset();
    for (int i = 0; i < 4; ++i) meshes.push_back(triangle());
    // Removes the emptied pointers and keeps the rest in order: the four survivors first, then the
    // four newer ones.
    std::erase(meshes, nullptr);
    auto red = Material::Create(Color::Red());
    std::vector<const Mesh*> made;
    for (const auto& mesh : meshes) {
        GameObject* go = GameObject::Create("triangle");
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        // One material and one position for all of them, so neither can decide the order.
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(red);
        go->transform()->SetPosition({0, 0, 5});
        made.push_back(mesh.get());
    }
    Step();
    std::vector<const Mesh*> drawn;
    for (const auto& b : recorder->opaque) drawn.push_back(b.mesh);
    EXPECT_EQ(drawn, made);
}

TEST_F(RendererTest, ImmediateDrawsLastOneFrameAndUIGoesThroughInCallOrder) {
    auto mat = Material::Create(Color::Green());
    const auto mesh = Primitives::GetMesh(PrimitiveType::Cube);
    UIDrawList back, front;
    back.sortingOrder = 1;
    front.sortingOrder = 2;
    // `back` is sent before `front`, and the recorder notes sortingOrder as the calls arrive, so
    // the list 1, 2 shows that nothing is reordered on the way.
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] {
        Graphics::DrawUI(back);
        Graphics::DrawUI(front);
    }), HookOrder::UICanvas);
    // Called before the frame runs, so the draw is kept for the next Step and dropped after it,
    // which the second Step checks.
    Graphics::DrawMesh(*mesh, *mat, glm::translate(Matrix4x4(1.f), Vector3(0, 0, 7)));
    Step();
    ASSERT_EQ(recorder->opaque.size(), 1u);
    EXPECT_EQ(recorder->opaque[0].positions[0], Vector3(0, 0, 7));
    EXPECT_EQ(recorder->uiOrder, (std::vector<int>{1, 2}));
    Step();
    EXPECT_TRUE(recorder->opaque.empty());
    // With the hook gone, only the DrawUI call below could still put something into uiOrder.
    FrameLoop::RemoveHook(hook);

    Graphics::DrawUI(front);   // outside the render stage: refused with a warning, never drawn
    Step();
    EXPECT_TRUE(recorder->uiOrder.empty());
    EXPECT_TRUE(Logged("Graphics::DrawUI: called outside the render stage; nothing drawn", LogType::Warning));
}

TEST_F(RendererTest, MaterialGivesTheRendererItsOwnCopy) {
    auto shared = Material::Create(Color::Red());
    MeshRenderer* a = Object(PrimitiveType::Cube, shared, {0, 0, 5})->GetComponent<MeshRenderer>();
    MeshRenderer* b = Object(PrimitiveType::Cube, shared, {1, 0, 5})->GetComponent<MeshRenderer>();
    // The first call to material() gives this renderer a private copy and returns it; further
    // calls return the same one. sharedMaterial() on the other renderer still gives the original.
    Material* own = a->material();
    own->color = Color::Blue();
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    EXPECT_EQ(shared->color, Color::Red());
    Step();
    EXPECT_EQ(Graphics::stats().drawCalls, 2) << "a renderer with its own material no longer batches with the others";
}

TEST_F(RendererTest, InstantiateCopiesTheRenderingFields) {
    GameObject* original = Object(PrimitiveType::Sphere, Material::Create(Color::Red()), {0, 0, 5});
    camera->fieldOfView = 35.f;
    camera->rect = {0.1f, 0.2f, 0.5f, 0.6f};
    camera->clearFlags = CameraClearFlags::SolidColor;
    Light* light = original->AddComponent<Light>();
    light->intensity = 0.4f;
    WaterPlane* water = original->AddComponent<WaterPlane>();
    water->waveHeight = 1.25f;

    // The copy refers to the same mesh and materials as the original, while plain values such as
    // intensity are copied.
    GameObject* copy = Instantiate(original);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh, original->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterials, original->GetComponent<MeshRenderer>()->sharedMaterials);
    EXPECT_FLOAT_EQ(copy->GetComponent<Light>()->intensity, 0.4f);
    EXPECT_FLOAT_EQ(copy->GetComponent<WaterPlane>()->waveHeight, 1.25f);
    // Given a component instead of an object, Instantiate returns the matching component of the
    // copy.
    Camera* cameraCopy = Instantiate(camera);
    EXPECT_FLOAT_EQ(cameraCopy->fieldOfView, 35.f);
    EXPECT_EQ(cameraCopy->rect, camera->rect);
    EXPECT_EQ(cameraCopy->clearFlags, CameraClearFlags::SolidColor);
}

TEST_F(RendererTest, SteadyFramesAllocateNothing) {
    std::vector<std::shared_ptr<Material>> materials;
    for (int k = 0; k < 5; ++k) materials.push_back(Material::Create(Color(0.2f * k, 0.5f, 0.5f)));
    auto glass = Material::Create(Color(1, 1, 1, 0.4f));
    glass->transparent = true;
    // Two shapes and five materials spread over 100 objects keep the sorting and batching busy,
    // and the ten glass quads below add the transparent path.
    for (int i = 0; i < 100; ++i) Object(i % 2 ? PrimitiveType::Cube : PrimitiveType::Cone, materials[i % 5], {(i % 10) - 5.f, (i / 10) - 5.f, 20});
    for (int i = 0; i < 10; ++i) Object(PrimitiveType::Quad, glass, {0, 0, 3.f + i});
    GameObject::Create("sun")->AddComponent<Light>();
    GameObject::Create("sea")->AddComponent<WaterPlane>();
    const auto mesh = Primitives::GetMesh(PrimitiveType::Sphere);
    UIDrawList ui;
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] { Graphics::DrawUI(ui); }), HookOrder::UICanvas);
    auto frame = [&] {
        // The immediate draw lasts one frame only, so it is issued anew each time and its own
        // bookkeeping is measured too.
        Graphics::DrawMesh(*mesh, *materials[0], glm::translate(Matrix4x4(1.f), Vector3(0, 0, 5)));
        Step();
    };
    for (int i = 0; i < 3; ++i) frame();   // warm-up: pools grow to size
    EXPECT_EQ(recorder->waterDraws, 1);
    // countScene makes the null backend ask for the scene, so the renderer still does its
    // gathering and sorting while it is measured.
    Graphics::SetBackend(std::make_unique<NullBackend>(NullBackend::Options{.countScene = true}));   // the recorder itself allocates
    // One frame outside the count, for whatever the change of backend makes the renderer set up
    // again.
    frame();
    Testing::AllocationCounter counter;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(counter.count(), 0u);
    // 100 solid objects, 10 glass quads, the sphere drawn directly and the water plane.
    EXPECT_EQ(Graphics::stats().instances, 112);
    FrameLoop::RemoveHook(hook);
}

// The headless back end draws nothing: the renderer gathers no scene for it, and the frame still
// runs its UI.
TEST_F(RendererTest, ABackEndThatWantsNoSceneIsSparedTheGathering) {
    Object(PrimitiveType::Cube, Material::Create(Color::Red()), {0, 0, 10});
    Step();
    // Shows first that the cube is in view, so that the zero after the switch comes from the
    // backend and not from the scene.
    ASSERT_EQ(Graphics::stats().drawCalls, 1);
    Graphics::SetBackend(std::make_unique<NullBackend>());
    UIDrawList ui;
    const uint64_t hook = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>([&] { Graphics::DrawUI(ui); }), 100);
    Step();
    EXPECT_EQ(Graphics::stats().cameras, 0);
    EXPECT_EQ(Graphics::stats().drawCalls, 0);
    EXPECT_EQ(Graphics::stats().uiDrawLists, 1);
    FrameLoop::RemoveHook(hook);
}

// The renderer keeps its object's filter between frames and finds it again when components change.
TEST_F(RendererTest, AFilterAddedOrRemovedLaterIsSeen) {
    GameObject* go = GameObject::Create("late");
    go->transform()->SetPosition({0, 0, 10});
    // A renderer without a filter has no mesh, and the object is skipped without an error.
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Color::Red()));
    Step();
    EXPECT_EQ(Graphics::stats().drawCalls, 0);
    MeshFilter* filter = go->AddComponent<MeshFilter>();
    filter->SetSharedMesh(Primitives::GetMesh(PrimitiveType::Cube));
    Step();
    EXPECT_EQ(Graphics::stats().drawCalls, 1);
    // The fixture has a method called Object too, but a name in front of :: is looked up among
    // types and namespaces only, so this is the engine's class.
    Object::DestroyImmediate(filter);
    Step();
    EXPECT_EQ(Graphics::stats().drawCalls, 0);
    MeshFilter* again = go->AddComponent<MeshFilter>();
    // A different shape from before, so a renderer that still held the removed filter's mesh would
    // be caught by the comparison below.
    again->SetSharedMesh(Primitives::GetMesh(PrimitiveType::Sphere));
    Step();
    ASSERT_EQ(recorder->opaque.size(), 1u);
    EXPECT_EQ(recorder->opaque[0].mesh, Primitives::GetMesh(PrimitiveType::Sphere).get());
}

}  // namespace
