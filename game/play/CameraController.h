// The orbit camera on the main camera: it keeps looking at a hidden pivot ("_cameraTarget") that
// follows one object, and eases toward four goals (pivot position, distance, yaw, pitch), each with
// its own rate and dead band. On a desktop the scroll wheel zooms and a drag with DragKey held
// orbits or tilts; when input stops, the last controlled axis finishes its motion smoothly.
//
// Every adjustable quantity lives twice: an integer slider in a public field (what the scene and
// OnSetValue set, the lasting state) and a float working value derived from it at the start of each
// frame and written back, rounded, at its end.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <string>

namespace Engine {
class Rigidbody;
}

namespace Game {

class CameraController : public Engine::Behaviour {
public:
    enum class ControllingState : int32_t { Rest = 0, Distancing = 1, Rotating = 2, Lifting = 3 };
    enum class SmoothingState : int32_t { Rest = 0, Distancing = 1, Rotating = 2, Lifting = 3 };
    enum class MouseState : int32_t { Rest = 0, Scrolling = 1, Dragging = 2 };

    // --- Scene values (sliders 0..100 unless noted) ------------------------------------------
    Engine::Ref<Engine::Transform> Player;                   // the followed object
    Engine::Vector3 PositionOffset{0.f, 1.5f, 0.f};          // pivot = Player + this, world axes
    int Distance = 0;                                        // 1..100 → 3..25 world units
    int Rotation = 0;                                        // yaw, whole degrees
    int Height = 0;                                          // 1..100 → pitch 10..70 degrees
    bool isOn = false;                                       // set by Init; not a scene value
    Engine::KeyCode DragKey = Engine::KeyCode::Mouse1;
    bool SeparateDrag = false;                               // a drag moves yaw or pitch, not both
    bool PlayerRotation = false;                             // turn Player to face away from the camera
    int DistancingSpeed = 0;                                 // 0..100 → 0..800 (0 switches zoom off)
    int RotationSpeed = 0;                                   // 0..100 → 0..10
    int LiftingSpeed = 0;                                    // 0..100 → 0..10
    int DistancingSmoothness = 0;                            // each rate: 0..100 → 10..2 per second
    int RotationSmoothness = 0;
    int LiftingSmoothness = 0;
    int PositionFollowingSmoothness = 0;
    int DistanceFollowingSmoothness = 0;
    int RotationFollowingSmoothness = 0;
    int HeightFollowingSmoothness = 0;

    // --- The game's calls --------------------------------------------------------------------
    void Init(Engine::Transform* targetPlayer);              // follow targetPlayer (pivot made once)
    void OnSetValue(Engine::Vector3 positionOffset, int distance, int rotation, int height);

    // --- Reading the working values (as of the last frame step) -------------------------------
    float goalDistance() const { return _distance; }
    float goalRotation() const { return _rotation; }
    float goalHeight() const { return _height; }
    float currentDistance() const { return _currentDistance; }
    ControllingState controllingState() const { return _previousControllingState; }
    SmoothingState smoothingState() const { return _previousSmoothingState; }
    Engine::Transform* pivot() const { return _target.Get(); }

    // --- Arithmetic ----------------------------------------------------------------------------
    static float NormalizeValue(float value, float maxValue);              // caps |value|, keeps its sign
    static void CorrectValue(float& newValue, float minValue, float maxValue);
    static float LerpAngle0(float delta, float t);                         // LerpAngle(0, delta, t)
    float ConvertByAspectRatio(float value) const { return _aspectRatio * value; }
    void ConvertSliderValueToField(float& field, int slider, float maxField, float minField, float minSlider) const;
    void ConvertFieldToSliderValue(int& slider, float field, float maxField, float minField, float minSlider) const;

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    // --- Frame steps, in the order they run ----------------------------------------------------
    void UpdateScreenResolution();
    void ResetCameraState();
    void UpdateTarget();
    void UpdateCurrentMouseState();
    void UpdateCurrentDistance();
    void UpdateFloatFields();
    void UpdateIntFields();
    void UpdatePreviousDragPosition();
    void UpdatePreviousCameraState();

    // --- Input steps ---------------------------------------------------------------------------
    void Distance_();
    void RotateOrLift();
    void Rotate(float horizontalDrag);
    void Lift(float verticalDrag);
    void InterruptSmoothing();

    // --- After-motion and following --------------------------------------------------------------
    void Smooth();
    void SmoothDistancing();
    void SmoothRotation();
    void SmoothLifting();
    void FollowTarget();
    void RotatePlayer(bool isKinematic);

    bool IsDistancingEnabled() const { return _distancingSpeed > 0; }
    bool IsRotationEnabled() const { return RotationSpeed > 0; }
    bool IsLiftingEnabled() const { return LiftingSpeed > 0; }

    // --- Camera moves ----------------------------------------------------------------------------
    float CameraYaw() const;
    float CameraPitch() const;
    void MoveAlongForward(float distanceDelta);              // camera moves by -forward × delta
    void TurnYaw(float degrees);                             // about the pivot, world vertical
    void TurnPitch(float degrees);                           // about the pivot, the camera's right axis
    bool FollowedIsKinematic() const;

    ControllingState _currentControllingState = ControllingState::Rest;
    ControllingState _previousControllingState = ControllingState::Rest;
    MouseState _currentMouseState = MouseState::Rest;
    SmoothingState _currentSmoothingState = SmoothingState::Rest;
    SmoothingState _previousSmoothingState = SmoothingState::Rest;
    Engine::Ref<Engine::Transform> _camera;
    Engine::Ref<Engine::Transform> _target;
    std::string _targetName = "_cameraTarget";
    float _distance = 0.f, _rotation = 0.f, _height = 0.f;   // goals: world units, degrees, degrees
    float _currentDistance = 0.f;                            // measured camera–pivot distance
    float _currentScroll = 0.f;
    Engine::Vector3 _currentMousePosition{0.f};
    Engine::Vector3 _previousDragPosition{0.f};              // zero: no drag reference kept
    float _distancingSpeed = 0.f, _rotationSpeed = 0.f, _liftingSpeed = 0.f;
    int _minThreshold = 0;                                   // an input step counts above this
    float _maxDistancingThreshold = 0.03f;                   // cap of one frame's scroll step
    float _maxRotationThreshold = 180.f;                     // cap of one frame's yaw step
    float _maxLiftingThreshold = 0.f;                        // _maxRotationThreshold × aspect, per frame
    float _distancingSmoothness = 0.f, _rotationSmoothness = 0.f, _liftingSmoothness = 0.f;
    float _positionFollowingSmoothness = 0.f, _distanceFollowingSmoothness = 0.f;
    float _rotationFollowingSmoothness = 0.f, _heightFollowingSmoothness = 0.f;
    static constexpr float _minSliderValue = 0.f;
    float _specialMinSliderValue = 1.f;                      // lower end of the distance and pitch sliders
    float _maxSliderValue = 100.f;
    float _minDistance = 3.f, _maxDistance = 25.f;
    float _maxRotation = 360.f;
    float _minHeight = 10.f, _maxHeight = 70.f;
    float _maxScrollingSpeed = 800.f;
    float _maxDraggingSpeed = 10.f;
    float _minSmoothness = 10.f, _maxSmoothness = 2.f;       // the "maximum" smoothness is the lower rate
    float _distancingError = 0.05f;
    float _rotationError = 1.f, _liftingError = 1.f;
    float _distancingSmoothnessError = 0.1f;
    float _rotationSmoothnessError = 1.f, _liftingSmoothnessError = 1.f;
    float _positionFollowingError = 0.1f, _distanceFollowingError = 0.1f;
    float _rotationFollowingError = 1.f, _heightFollowingError = 1.f;
    Engine::Ref<Engine::Rigidbody> _playerRigidbody;         // absent when Player has no body
    float _aspectRatio = 1.f;                                // screen height ÷ width
};

}  // namespace Game
