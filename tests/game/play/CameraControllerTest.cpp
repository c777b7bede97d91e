/*
 * Drives a CameraController with queued mouse input and checks its goals, its sliders and the
 * pivot it looks at. The whole-number sliders Distance, Rotation and Height are turned into float
 * goals when a frame runs, so a test queues input or sets a slider, calls Step and only then reads
 * the result. The fixture starts each test at Distance 45, Rotation 0 and Height 60 with one frame
 * already run.
 */
#include "game/play/CameraController.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using Game::CameraController;

namespace {

class CameraControllerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<CameraController>();
        go->transform()->SetPosition({0.f, 30.f, -60.f});
        player = GameObject::Create("platform")->transform();
        player->SetPosition({0.f, -0.6f, -38.f});
        camera->Init(player);
        camera->OnSetValue({0.f, 22.f, -10.f}, 45, 0, 60);
        camera->RotationSpeed = 100;   // 10 degrees per pixel-second of drag
        camera->LiftingSpeed = 100;
        camera->DistancingSpeed = 50;
        // OnSetValue reaches the goals only when a frame runs, so without this step a test would
        // start from goals that do not match the sliders.
        Step();
    }

    // A drag of `delta` pixels with the drag key held, after a first frame that only takes the reference.
    void Drag(Vector2 delta, int frames = 1) {
        Input::QueueMouseMove(start);
        Input::QueueMouseButton(1, true);
        Step();
        Vector2 p = start;
        for (int i = 0; i < frames; ++i) {
            p += delta;
            Input::QueueMouseMove(p);
            Step();
        }
        // The release is queued but no frame runs after it, so the caller still reads the state of
        // the last drag frame. A caller that drags again has to call Step first.
        Input::QueueMouseButton(1, false);
    }

    CameraController* camera = nullptr;
    Transform* player = nullptr;
    Vector2 start{270.f, 480.f};
};

TEST_F(CameraControllerTest, OnSetValueGivesTheGoalsAtTheNextFrame) {
    // Sliders 1 to 100 span the range of the goal: Distance 45 gives 3 + 44/99 * 22 = 12.78, and
    // Height 60 gives 10 + 59/99 * 60 = 45.76.
    EXPECT_FLOAT_EQ(camera->goalDistance(), 12.777778f);
    EXPECT_FLOAT_EQ(camera->goalRotation(), 0.f);
    EXPECT_FLOAT_EQ(camera->goalHeight(), 45.757576f);
    // The pivot follows the platform plus the offset, in world axes.
    const Vector3 pivot = camera->pivot()->position();
    // The platform stands at y -0.6 and z -38, so the offset gives -0.6 + 22 = 21.4 and -38 - 10 =
    // -48.
    EXPECT_NEAR(pivot.y, 21.4f, 1e-4f);
    EXPECT_NEAR(pivot.z, -48.f, 1e-4f);
}

TEST_F(CameraControllerTest, SlidersMapToTheirRanges) {
    struct Case { int slider; float max, min, minSlider, expected; };
    // The field is min + (slider - minSlider) / (100 - minSlider) * (max - min). For the rates max
    // is below min, so a higher slider gives a lower value: 10 + 50/100 * (2 - 10) = 6.
    const Case cases[] = {
        {1, 25.f, 3.f, 1.f, 3.f},     {100, 25.f, 3.f, 1.f, 25.f},        // distance
        {1, 70.f, 10.f, 1.f, 10.f},   {100, 70.f, 10.f, 1.f, 70.f},       // pitch
        {0, 2.f, 10.f, 0.f, 10.f},    {50, 2.f, 10.f, 0.f, 6.f},  {100, 2.f, 10.f, 0.f, 2.f},   // rates
        {50, 800.f, 0.f, 0.f, 400.f}, {50, 10.f, 0.f, 0.f, 5.f},          // zoom and drag speeds
    };
    for (const Case& c : cases) {
        // No case expects -1, so a conversion that writes nothing fails the check; the same holds
        // for `back` below.
        float field = -1.f;
        camera->ConvertSliderValueToField(field, c.slider, c.max, c.min, c.minSlider);
        EXPECT_FLOAT_EQ(field, c.expected) << c.slider;
        int back = -1;
        camera->ConvertFieldToSliderValue(back, field, c.max, c.min, c.minSlider);
        EXPECT_EQ(back, c.slider);
    }
}

TEST_F(CameraControllerTest, YawGoalWrapsAroundThroughZero) {
    struct Case { int from; float pixels; int expected; };
    // 120 px in one 1/60 s frame at drag speed 10 is a 20 degree step.
    for (const Case c : {Case{350, 120.f, 10}, Case{10, -120.f, 350}}) {
        // 350 + 20 = 370 has to come back as 10, and 10 - 20 = -10 as 350.
        camera->Rotation = c.from;
        Drag({c.pixels, 0.f});
        EXPECT_EQ(camera->Rotation, c.expected) << c.from;
        EXPECT_EQ(camera->controllingState(), CameraController::ControllingState::Rotating);
        // Delivers the button release, so that the next case begins with a new reference frame.
        Step();
    }
}

TEST_F(CameraControllerTest, GoalsStayInTheirRangesHoweverFarTheUserGoes) {
    // 3000 px in a frame goes far beyond the 60 degrees between the pitch limits, so a missing
    // clamp would show.
    Drag({0.f, 3000.f}, 5);        // drag up: pitch goal down to its floor
    EXPECT_FLOAT_EQ(camera->goalHeight(), 10.f);
    Drag({0.f, -3000.f}, 5);
    EXPECT_FLOAT_EQ(camera->goalHeight(), 70.f);
    for (int i = 0; i < 10; ++i) { Input::QueueScroll(-50.f); Step(); }   // away
    EXPECT_FLOAT_EQ(camera->goalDistance(), 25.f);
    // The slider has to stop at its end together with the goal: 100 belongs to distance 25 and 1
    // to distance 3.
    EXPECT_EQ(camera->Distance, 100);
    for (int i = 0; i < 10; ++i) { Input::QueueScroll(50.f); Step(); }
    EXPECT_FLOAT_EQ(camera->goalDistance(), 3.f);
    EXPECT_EQ(camera->Distance, 1);
}

TEST_F(CameraControllerTest, AZeroSpeedSwitchesItsInputOff) {
    camera->DistancingSpeed = 0;
    camera->RotationSpeed = 0;
    Input::QueueScroll(50.f);
    Step();
    EXPECT_EQ(camera->Distance, 45);
    Drag({120.f, 0.f});
    EXPECT_EQ(camera->Rotation, 0);
    // A speed of zero must not merely give a step of zero; the drag may not enter the Rotating
    // state either.
    EXPECT_NE(camera->controllingState(), CameraController::ControllingState::Rotating);
}

TEST_F(CameraControllerTest, FirstDragFrameOnlyTakesTheReference) {
    // The camera glides to its goals, so it needs time to come to rest before a change in position
    // can be put down to the drag.
    RunFor(3.f);   // settle
    const Vector3 before = camera->transform()->position();
    const int rotation = camera->Rotation;
    Input::QueueMouseMove(start);
    Input::QueueMouseButton(1, true);
    Step();
    EXPECT_EQ(camera->Rotation, rotation);
    EXPECT_EQ(camera->controllingState(), CameraController::ControllingState::Rest);
    EXPECT_NEAR(Vectors::Distance(camera->transform()->position(), before), 0.f, 0.2f);
}

TEST_F(CameraControllerTest, ScrollingWinsOverAHeldDragKey) {
    Input::QueueMouseMove(start);
    Input::QueueMouseButton(1, true);
    Step();
    // Both inputs arrive in one frame. The drag alone would turn the yaw by 20 degrees, so a
    // Rotation of 0 shows that it is dropped and not added to the scroll.
    Input::QueueMouseMove(start + Vector2{120.f, 0.f});
    Input::QueueScroll(20.f);
    Step();
    EXPECT_EQ(camera->controllingState(), CameraController::ControllingState::Distancing);
    EXPECT_EQ(camera->Rotation, 0);
}

TEST_F(CameraControllerTest, SeparateDragMovesOneAxisPerFrame) {
    camera->SeparateDrag = true;
    const int height = camera->Height;
    // The larger movement, 120 px against 30 px, picks the axis, and the smaller one is dropped
    // for that frame.
    Drag({120.f, 30.f});           // mostly sideways: yaw only
    EXPECT_EQ(camera->controllingState(), CameraController::ControllingState::Rotating);
    EXPECT_EQ(camera->Height, height);
}

TEST_F(CameraControllerTest, AStepBelowHalfASliderStepIsLost) {
    Drag({2.f, 0.f});              // 2 px: a third of a degree, inside the 1-degree dead band
    EXPECT_EQ(camera->Rotation, 0);
    Step();
    EXPECT_FLOAT_EQ(camera->goalRotation(), 0.f);   // recomputed from the slider the next frame
}

TEST_F(CameraControllerTest, InitAgainReusesThePivot) {
    Transform* other = GameObject::Create("next")->transform();
    other->SetPosition({5.f, -0.6f, -28.f});
    Transform* pivot = camera->pivot();
    camera->Init(other);
    // One frame is enough for the pivot, which goes straight to the new platform; only the camera
    // eases after it.
    Step();
    EXPECT_EQ(camera->pivot(), pivot);
    // Counted by name among the objects, because a second pivot left behind by Init would not show
    // through pivot().
    int pivots = 0;
    SceneManager::ForEachObject([&](GameObject* go) { pivots += go->name() == "_cameraTarget"; return true; });
    EXPECT_EQ(pivots, 1);
    EXPECT_NEAR(pivot->position().x, 5.f, 1e-4f);
    // The camera glides toward the new pivot: after a while it looks at it from the goal distance.
    RunFor(10.f);
    EXPECT_NEAR(Vectors::Distance(camera->transform()->position(), pivot->position()), camera->goalDistance(), 0.5f);
}

}  // namespace
