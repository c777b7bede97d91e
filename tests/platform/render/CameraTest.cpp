/*
 * Checks how a camera maps world points to screen points and back, and which camera counts as the
 * main one. The projection tests place a camera through the fixture's helper and compare pixel
 * positions on a screen 540 wide and 960 high, for perspective and orthographic views. The last
 * test switches cameras on and off and watches the choice follow.
 */
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class CameraTest : public Testing::EngineTest {
protected:
    // The default tag keeps a camera from being picked as the main one; pass "MainCamera" to make
    // it a candidate.
    Camera* MakeCamera(Vector3 position, Vector3 euler, const char* tag = "Untagged") {
        GameObject* go = GameObject::Create("cam");
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenAndBackReturnsThePoint) {
    struct Case {
        bool orthographic;
        Rect rect;
        Vector3 cameraEuler;
        Vector3 world;
    } cases[] = {
        {false, {}, {0, 0, 0}, {1.5f, -2.f, 10.f}},
        {false, {}, {30, 45, 0}, {4.f, -3.f, 9.f}},
        {false, {0.25f, 0.5f, 0.5f, 0.5f}, {10, -20, 5}, {-2.f, 1.f, 12.f}},
        {true, {}, {0, 0, 0}, {2.f, 3.f, 7.f}},
        {true, {0.f, 0.f, 0.5f, 1.f}, {60, 0, 0}, {1.f, -4.f, 2.f}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera({0, 5, -10}, c.cameraEuler);
        cam->orthographic = c.orthographic;
        cam->rect = c.rect;
        const Vector3 screen = cam->WorldToScreenPoint(c.world);
        // The way back works because the z of a screen point holds its depth; x and y alone would
        // give a whole line of world points.
        const Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(Vectors::Distance(back, c.world), 0.f, 1e-3f) << "ortho " << c.orthographic;
        // The ray through the screen point passes through the world point.
        const Ray ray = cam->ScreenPointToRay(screen);
        // With a direction of unit length, the dot product is the distance along the ray to the
        // place nearest the point. The two coincide only if the ray really passes through it.
        const float along = glm::dot(c.world - ray.origin, ray.direction);
        EXPECT_NEAR(Vectors::Distance(ray.GetPoint(along), c.world), 0.f, 1e-3f);
        GameObject::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, LeftHandedScreenLayout) {
    // Looking along +z: +x is to the right, +y up, and depth is the distance along the view.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480.f);
    // Turned +90° about y the camera looks along +x (clockwise seen from above).
    cam->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 0, 0}).x, 270.f, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, 0}).z, 0.f);
    const Ray ray = cam->ScreenPointToRay({270, 480, 0});
    EXPECT_NEAR(ray.direction.x, 1.f, 1e-5f);
}

TEST_F(CameraTest, PerspectiveScreenHeightMatchesTheFieldOfView) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90.f;   // at depth d the view is 2d tall
    // The view is 20 units tall at depth 10, so a point 10 above the axis lies on the top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}).y, 960.f, 1e-2f);
    cam->orthographic = true;
    cam->orthographicSize = 4.f;
    // orthographicSize is half the view's height, and depth plays no part: height 4 is the top
    // edge at depth 50, and -4 the bottom edge at depth 1.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 50}).y, 960.f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -4, 1}).y, 0.f, 1e-2f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera({}, {});
    Camera* first = MakeCamera({}, {}, "MainCamera");
    Camera* second = MakeCamera({}, {}, "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // A camera drops out in two ways, through its inactive object here and through its own
    // disabled component below.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
    first->gameObject()->SetActive(true);
    // The second camera is still disabled, so this shows that the first one returns, not that it
    // wins over the other.
    EXPECT_EQ(Camera::main(), first);
}

}  // namespace
