/*
 * Orbits a camera around a pivot and eases it toward goals for distance, yaw and pitch. Update
 * places the pivot, derives the float goals from the integer sliders and lets this frame's input
 * change them; LateUpdate finishes the motion, follows the pivot and rounds the goals back into
 * the sliders. The current controlling and smoothing states record which axis has already moved in
 * this frame, so that no later step moves it twice, and their previous copies carry a motion on
 * after input stops. Nothing runs until Init has set the camera, the pivot and isOn.
 */
#include "game/play/CameraController.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(CameraController,
                      r.Field("Player", &CameraController::Player)
                          .Field("PositionOffset", &CameraController::PositionOffset)
                          .Field("Distance", &CameraController::Distance)
                          .Field("Rotation", &CameraController::Rotation)
                          .Field("Height", &CameraController::Height)
                          .Field("DragKey", &CameraController::DragKey)
                          .Field("SeparateDrag", &CameraController::SeparateDrag)
                          .Field("PlayerRotation", &CameraController::PlayerRotation)
                          .Field("DistancingSpeed", &CameraController::DistancingSpeed)
                          .Field("RotationSpeed", &CameraController::RotationSpeed)
                          .Field("LiftingSpeed", &CameraController::LiftingSpeed)
                          .Field("DistancingSmoothness", &CameraController::DistancingSmoothness)
                          .Field("RotationSmoothness", &CameraController::RotationSmoothness)
                          .Field("LiftingSmoothness", &CameraController::LiftingSmoothness)
                          .Field("PositionFollowingSmoothness", &CameraController::PositionFollowingSmoothness)
                          .Field("DistanceFollowingSmoothness", &CameraController::DistanceFollowingSmoothness)
                          .Field("RotationFollowingSmoothness", &CameraController::RotationFollowingSmoothness)
                          .Field("HeightFollowingSmoothness", &CameraController::HeightFollowingSmoothness))

// ---------------------------------------------------------------------------------------------
// Arithmetic

float CameraController::NormalizeValue(float value, float maxValue) {
    // The sign survives the cap: -0.05 with a maximum of 0.03 becomes -0.03. maxValue must not be
    // negative.
    if (std::fabs(value) > maxValue) return (value >= 0.f ? 1.f : -1.f) * maxValue;
    return value;
}

// The lower bound is tested last, so it wins if the two bounds ever cross.
void CameraController::CorrectValue(float& newValue, float minValue, float maxValue) {
    if (newValue > maxValue) newValue = maxValue;
    if (newValue < minValue) newValue = minValue;
}

// Returns the share t of a turn taken the short way round. A goal of 350 from a yaw of 10 gives
// 340, which becomes -20, so the camera turns back 20 degrees instead of on by 340. Clamping t to
// 1 keeps a long frame from overshooting the goal.
float CameraController::LerpAngle0(float delta, float t) {
    float d = std::fmod(delta, 360.f);
    if (d < 0.f) d += 360.f;
    if (d > 180.f) d -= 360.f;
    return d * Mathf::Clamp01(t);
}

// Maps the slider linearly, with minSlider giving minField and _maxSliderValue giving maxField.
// Distance 50 becomes 22 * 49 / 99 + 3, about 13.89 units. maxField may be the smaller one: a
// smoothness of 50 gives -8 * 50 / 100 + 10 = 6. Nothing is clamped, so a Distance of 0 lands just
// below the minimum, at about 2.78.
void CameraController::ConvertSliderValueToField(float& field, int slider, float maxField, float minField,
                                                 float minSlider) const {
    field = (maxField - minField) * (static_cast<float>(slider) - minSlider) / (_maxSliderValue - minSlider) + minField;
}

// The inverse of ConvertSliderValueToField; maxField and minField must differ, as their difference
// is the divisor. One step of the distance slider is about 0.22 units, so a goal moved by less
// than half of that rounds back to the old slider value and is gone in the next frame.
void CameraController::ConvertFieldToSliderValue(int& slider, float field, float maxField, float minField,
                                                 float minSlider) const {
    // Halves go to the even neighbour: nearbyint under the default rounding mode.
    slider = static_cast<int>(std::nearbyint((field - minField) * (_maxSliderValue - minSlider) / (maxField - minField) + minSlider));
}

// ---------------------------------------------------------------------------------------------
// The game's calls

void CameraController::Init(Transform* targetPlayer) {
    _camera = transform();
    // Looked up by name first, so a repeated Init takes over the existing pivot instead of adding
    // another.
    GameObject* pivot = GameObject::Find(_targetName);
    if (!pivot) pivot = GameObject::Create(_targetName);
    _target = pivot->transform();
    // With a null target the camera still switches on, but UpdateTarget then leaves the pivot
    // where it stands.
    Player = targetPlayer;
    _playerRigidbody = targetPlayer ? targetPlayer->GetComponent<Rigidbody>() : nullptr;
    isOn = true;
}

// Sets only the sliders; the next Update turns them into goals. Between Update and LateUpdate of
// one frame the call would lose its distance, rotation and height, because UpdateIntFields
// overwrites them from the older goals. The offset is not written back and would survive.
void CameraController::OnSetValue(Vector3 positionOffset, int distance, int rotation, int height) {
    PositionOffset = positionOffset;
    Distance = distance;
    Rotation = rotation;
    Height = height;
}

// ---------------------------------------------------------------------------------------------
// Engine-driven steps

void CameraController::Update() {
    // The order matters: the aspect ratio feeds the lift cap in UpdateFloatFields, the pivot must
    // be placed before the distance to it is measured, and the goals must be derived before input
    // changes them. Deriving them after input would wipe out the change.
    if (!isOn) return;
    UpdateScreenResolution();
    ResetCameraState();
    UpdateTarget();
    UpdateCurrentMouseState();
    UpdateCurrentDistance();
    UpdateFloatFields();
    if (PlayerRotation) RotatePlayer(FollowedIsKinematic());
    if (_currentMouseState == MouseState::Dragging) RotateOrLift();
    else if (_currentMouseState == MouseState::Scrolling && IsDistancingEnabled()) Distance_();
}

// Smooth runs only if input moved no axis in this frame. FollowTarget comes after it because it
// skips the axis that Smooth has just moved. The write-back then stores the goals that input
// changed, and the states are saved last, since Smooth still needs those of the frame before.
void CameraController::LateUpdate() {
    if (!isOn) return;
    if (_currentControllingState == ControllingState::Rest) Smooth();
    FollowTarget();
    UpdateIntFields();
    UpdatePreviousDragPosition();
    UpdatePreviousCameraState();
}

// Repeats the turn at the physics rate, which is when a MoveRotation request is carried out.
void CameraController::FixedUpdate() {
    if (isOn && PlayerRotation) RotatePlayer(FollowedIsKinematic());
}

// ---------------------------------------------------------------------------------------------
// Frame steps

void CameraController::UpdateScreenResolution() {
    // Both sides are cast first; an integer division would give 0 on any landscape screen. 1920 by
    // 1080 gives 0.5625.
    _aspectRatio = static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
}

// From here on the current states speak for this frame alone; what the last frame did remains in
// the previous states.
void CameraController::ResetCameraState() {
    _currentControllingState = ControllingState::Rest;
    _currentSmoothingState = SmoothingState::Rest;
}

void CameraController::UpdateTarget() {
    Transform* player = Player.Get();
    Transform* pivot = _target.Get();
    if (!player || !pivot) return;
    pivot->SetPositionAndRotation(player->position() + PositionOffset, player->rotation());
}

void CameraController::UpdateCurrentMouseState() {
    _currentScroll = Input::GetAxis("Mouse ScrollWheel");
    _currentMousePosition = Input::mousePosition();
    _currentMouseState = MouseState::Rest;
    if (Input::GetKey(DragKey)) _currentMouseState = MouseState::Dragging;
    // Tested after the drag, so scrolling wins when both happen. That frame does not orbit, even
    // with zoom switched off, and UpdatePreviousDragPosition drops the drag reference.
    if (_currentScroll != 0.f) _currentMouseState = MouseState::Scrolling;
}

// This is where the camera really is, as opposed to the goal in _distance; the easing steps work
// on the difference between the two.
void CameraController::UpdateCurrentDistance() {
    if (_camera && _target) _currentDistance = Vectors::Distance(_camera->position(), _target->position());
}

// Distance and height start at slider value 1, the others at 0. For the smoothness values a higher
// slider means a lower rate and so a slower, softer motion.
void CameraController::UpdateFloatFields() {
    ConvertSliderValueToField(_distance, Distance, _maxDistance, _minDistance, _specialMinSliderValue);
    ConvertSliderValueToField(_height, Height, _maxHeight, _minHeight, _specialMinSliderValue);
    _rotation = static_cast<float>(Rotation);
    ConvertSliderValueToField(_distancingSpeed, DistancingSpeed, _maxScrollingSpeed, 0.f, 0.f);
    ConvertSliderValueToField(_rotationSpeed, RotationSpeed, _maxDraggingSpeed, 0.f, 0.f);
    ConvertSliderValueToField(_liftingSpeed, LiftingSpeed, _maxDraggingSpeed, 0.f, 0.f);
    ConvertSliderValueToField(_distancingSmoothness, DistancingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertSliderValueToField(_rotationSmoothness, RotationSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertSliderValueToField(_liftingSmoothness, LiftingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertSliderValueToField(_positionFollowingSmoothness, PositionFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertSliderValueToField(_distanceFollowingSmoothness, DistanceFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertSliderValueToField(_rotationFollowingSmoothness, RotationFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertSliderValueToField(_heightFollowingSmoothness, HeightFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    // Scaled like the screen, so the cap on one frame's tilt is 101.25 degrees at an aspect ratio
    // of 0.5625.
    _maxLiftingThreshold = _maxRotationThreshold * _aspectRatio;
}

// Distance, Height and Rotation carry the change made by input into the next frame. The speeds and
// smoothness values are not altered in between, so they return to the integers they came from.
void CameraController::UpdateIntFields() {
    ConvertFieldToSliderValue(Distance, _distance, _maxDistance, _minDistance, _specialMinSliderValue);
    ConvertFieldToSliderValue(Height, _height, _maxHeight, _minHeight, _specialMinSliderValue);
    Rotation = static_cast<int>(std::nearbyint(_rotation));
    ConvertFieldToSliderValue(DistancingSpeed, _distancingSpeed, _maxScrollingSpeed, 0.f, 0.f);
    ConvertFieldToSliderValue(RotationSpeed, _rotationSpeed, _maxDraggingSpeed, 0.f, 0.f);
    ConvertFieldToSliderValue(LiftingSpeed, _liftingSpeed, _maxDraggingSpeed, 0.f, 0.f);
    ConvertFieldToSliderValue(DistancingSmoothness, _distancingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertFieldToSliderValue(RotationSmoothness, _rotationSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertFieldToSliderValue(LiftingSmoothness, _liftingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertFieldToSliderValue(PositionFollowingSmoothness, _positionFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertFieldToSliderValue(DistanceFollowingSmoothness, _distanceFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertFieldToSliderValue(RotationFollowingSmoothness, _rotationFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
    ConvertFieldToSliderValue(HeightFollowingSmoothness, _heightFollowingSmoothness, _maxSmoothness, _minSmoothness, 0.f);
}

void CameraController::UpdatePreviousDragPosition() {
    // The reference is kept only while the drag really moves an axis. A frame in which the held
    // pointer moves nothing clears it, and the next drag frame then just records a new starting
    // point.
    if (_currentControllingState == ControllingState::Rotating || _currentControllingState == ControllingState::Lifting)
        _previousDragPosition = _currentMousePosition;
    else if (_previousDragPosition == Vectors::zero && _currentMouseState == MouseState::Dragging)
        _previousDragPosition = _currentMousePosition;   // a drag begins: its first frame moves nothing
    else
        _previousDragPosition = Vectors::zero;
}

void CameraController::UpdatePreviousCameraState() {
    _previousControllingState = _currentControllingState;
    _previousSmoothingState = _currentSmoothingState;
}

// ---------------------------------------------------------------------------------------------
// Input steps

void CameraController::Distance_() {
    const float dt = Time::deltaTime();
    const float s = _currentScroll * dt;
    if (std::fabs(s) <= static_cast<float>(_minThreshold)) return;
    // Caps a fast wheel or a long frame. A scroll of 0.1 at 0.02 s gives a step of -0.002, which
    // at speed 800 moves the goal 1.6 units closer.
    const float step = NormalizeValue(-s, _maxDistancingThreshold);   // scrolling up comes closer
    float base = _distance;
    if (_currentSmoothingState != SmoothingState::Rest) {
        InterruptSmoothing();
        base = _distance = _currentDistance;
    }
    float next = step * _distancingSpeed + base;
    CorrectValue(next, _minDistance, _maxDistance);
    // Stored even when the change is too small to claim the frame below; the following step works
    // from the same goal.
    _distance = next;
    if (std::fabs(next - base) > _distancingError) {
        _currentControllingState = ControllingState::Distancing;
        // Covers only a share of the gap. With the goal at 8.4, the camera at 10, a rate of 6 and
        // 0.02 s, the share is 0.12 and the camera moves 0.192 units closer.
        MoveAlongForward(Mathf::Lerp(0.f, _distance - _currentDistance, _distancingSmoothness * dt));
        // FollowTarget places the camera by this measured distance; the old value would make it
        // pull the camera back.
        UpdateCurrentDistance();
    }
}

void CameraController::RotateOrLift() {
    const float dt = Time::deltaTime();
    // Without a reference the pointer is compared with itself, so both differences are 0 and
    // nothing moves.
    const Vector3 reference = _previousDragPosition == Vectors::zero ? _currentMousePosition : _previousDragPosition;
    const float dx = (_currentMousePosition.x - reference.x) * dt;
    const float dy = (_currentMousePosition.y - reference.y) * dt;
    const float min = static_cast<float>(_minThreshold);
    // Scaling dx by height over width compares the two movements as parts of the screen. At 0.5625
    // a dx of 100 counts as 56.25, so a dy of 60 makes the drag a vertical one. A lifting speed of
    // 0, or SeparateDrag switched off, lets the yaw through without this comparison.
    if (std::fabs(dx) > min && (std::fabs(dx * _aspectRatio) > std::fabs(dy) || LiftingSpeed < 1 || !SeparateDrag))
        Rotate(dx * _rotationSpeed);
    // Reads the state that Rotate may just have set, so it has to come second. With SeparateDrag
    // on, the pitch gets its turn only if the yaw did not claim the frame.
    if (std::fabs(dy) > min && (_currentControllingState == ControllingState::Rest || !SeparateDrag))
        Lift(dy * _liftingSpeed);
}

void CameraController::Rotate(float horizontalDrag) {
    float base = _rotation;
    if (_currentSmoothingState != SmoothingState::Rest) {
        InterruptSmoothing();
        base = _rotation = CameraYaw();
    }
    const float drag = NormalizeValue(horizontalDrag, _maxRotationThreshold);
    const float r = base + drag;
    // Wraps the goal into one turn. fmod keeps the sign, so a full turn is added below zero: 370
    // becomes 10, and -10 becomes 350.
    _rotation = std::fmod(r, _maxRotation);
    if (r < 0.f) _rotation += _maxRotation;
    // Decides only whether this step turns the camera and claims the frame. The goal above is
    // already stored, and FollowTarget eases toward it otherwise. With SeparateDrag on, a lift in
    // the frame before withholds the claim.
    if (std::fabs(_rotation - base) > _rotationError &&
        (_previousControllingState != ControllingState::Lifting || !SeparateDrag)) {
        _currentControllingState = ControllingState::Rotating;
        // Measured from the camera's actual yaw, not from base, so a gap left by earlier frames is
        // worked off too.
        TurnYaw(LerpAngle0(_rotation - CameraYaw(), Time::deltaTime() * _rotationSmoothness));
    }
}

void CameraController::Lift(float verticalDrag) {
    float base = _height;
    if (_currentSmoothingState != SmoothingState::Rest) {
        InterruptSmoothing();
        base = _height = CameraPitch();
    }
    const float drag = NormalizeValue(verticalDrag, _maxLiftingThreshold);
    _height = base - drag;   // dragging up lowers the pitch
    // The limit applies to the goal, not to the camera: from a pitch of 15, a drag of 8 stops at
    // 10 instead of reaching 7.
    CorrectValue(_height, _minHeight, _maxHeight);
    // The counterpart of the test in Rotate: a change of one degree or less, or a yaw turn in the
    // frame before under SeparateDrag, leaves the motion to FollowTarget.
    if (std::fabs(_height - base) > _liftingError &&
        (_previousControllingState != ControllingState::Rotating || !SeparateDrag)) {
        _currentControllingState = ControllingState::Lifting;
        TurnPitch(LerpAngle0(_height - CameraPitch(), Time::deltaTime() * _liftingSmoothness));
    }
}

// Input that begins during an after-motion takes the camera's actual values as the goals of the
// other axes. The frame update clears the after-motion state before input runs, so this stays
// dormant: input always builds on the goals, as the camera has always behaved.
void CameraController::InterruptSmoothing() {
    _currentSmoothingState = SmoothingState::Rest;
    switch (_currentControllingState) {
        case ControllingState::Lifting: _distance = _currentDistance; _rotation = CameraYaw(); break;
        case ControllingState::Rotating: _distance = _currentDistance; _height = CameraPitch(); break;
        case ControllingState::Distancing: _rotation = CameraYaw(); _height = CameraPitch(); break;
        case ControllingState::Rest: break;
    }
}

// ---------------------------------------------------------------------------------------------
// After-motion and following

void CameraController::Smooth() {
    // Chooses the axis to finish. An axis that input moved in the last frame comes first;
    // otherwise the after-motion of the last frame goes on. It ends by itself: once the gap is
    // within the dead band, the smoothing step leaves the current state at Rest, and the next
    // frame finds nothing to continue.
    auto pick = [&]() -> SmoothingState {
        switch (_previousControllingState) {
            case ControllingState::Distancing: return SmoothingState::Distancing;
            case ControllingState::Rotating: return SmoothingState::Rotating;
            case ControllingState::Lifting: return SmoothingState::Lifting;
            case ControllingState::Rest: return _previousSmoothingState;
        }
        return SmoothingState::Rest;
    };
    switch (pick()) {
        case SmoothingState::Distancing: SmoothDistancing(); break;
        case SmoothingState::Rotating: SmoothRotation(); break;
        case SmoothingState::Lifting: SmoothLifting(); break;
        case SmoothingState::Rest: break;
    }
}

void CameraController::SmoothDistancing() {
    // Uses the same easing as Distance_, so letting go of the wheel does not change the pace of
    // the zoom.
    if (std::fabs(_distance - _currentDistance) > _distancingSmoothnessError) {
        _currentSmoothingState = SmoothingState::Distancing;
        MoveAlongForward(Mathf::Lerp(0.f, _distance - _currentDistance, _distancingSmoothness * Time::deltaTime()));
        // Measured again because FollowTarget runs next and relies on it.
        UpdateCurrentDistance();
    }
}

void CameraController::SmoothRotation() {
    // Inside this dead band the state stays at Rest, which ends the after-motion and leaves the
    // yaw to FollowTarget.
    if (std::fabs(_rotation - CameraYaw()) > _rotationSmoothnessError) {
        _currentSmoothingState = SmoothingState::Rotating;
        TurnYaw(LerpAngle0(_rotation - CameraYaw(), Time::deltaTime() * _rotationSmoothness));
    }
}

void CameraController::SmoothLifting() {
    // Works like SmoothRotation, with the pitch goal and the lifting rate.
    if (std::fabs(_height - CameraPitch()) > _liftingSmoothnessError) {
        _currentSmoothingState = SmoothingState::Lifting;
        TurnPitch(LerpAngle0(_height - CameraPitch(), Time::deltaTime() * _liftingSmoothness));
    }
}

void CameraController::FollowTarget() {
    Transform* cam = _camera.Get();
    Transform* pivot = _target.Get();
    if (!cam || !pivot) return;
    const float dt = Time::deltaTime();

    // The point from which the camera, keeping its direction and measured distance, looks straight
    // at the pivot. Using _currentDistance rather than the goal keeps this step from zooming; the
    // distance is eased separately below.
    const Vector3 desired = pivot->position() - cam->forward() * _currentDistance;
    if (Vectors::Distance(cam->position(), desired) > _positionFollowingError)
        cam->SetPosition(Vectors::Lerp(cam->position(), desired, dt * _positionFollowingSmoothness));

    // The state tests here and in the two steps below skip an axis that input or Smooth has moved
    // in this frame. Without them it would be eased twice and move faster than its own rate.
    if (std::fabs(_distance - _currentDistance) > _distanceFollowingError &&
        _currentControllingState != ControllingState::Distancing && _currentSmoothingState != SmoothingState::Distancing)
        MoveAlongForward(Mathf::Lerp(0.f, _distance - _currentDistance, dt * _distanceFollowingSmoothness));

    // The yaw is read after the position step and turned about the pivot, so the camera's distance
    // to the pivot stays the same.
    if (std::fabs(_rotation - CameraYaw()) > _rotationFollowingError &&
        _currentControllingState != ControllingState::Rotating && _currentSmoothingState != SmoothingState::Rotating)
        TurnYaw(LerpAngle0(_rotation - CameraYaw(), dt * _rotationFollowingSmoothness));

    if (std::fabs(_height - CameraPitch()) > _heightFollowingError &&
        _currentControllingState != ControllingState::Lifting && _currentSmoothingState != SmoothingState::Lifting)
        TurnPitch(LerpAngle0(_height - CameraPitch(), dt * _heightFollowingSmoothness));
}

// Gives the player the camera's yaw plus half a turn, kept within 0 to 360: 30 gives 210, and 200
// gives 20. Pitch and roll are set to zero, so any lean of the player is lost.
void CameraController::RotatePlayer(bool isKinematic) {
    Transform* player = Player.Get();
    if (!player || !_camera) return;
    const float y = CameraYaw();
    const float angle = (y >= 0.f && y < 180.f) ? y + 180.f : y - 180.f;
    const Quaternion rotation = Quaternions::Euler(0.f, angle, 0.f);
    Rigidbody* body = _playerRigidbody.Get();
    if (isKinematic || !body) player->SetRotation(rotation);
    else body->MoveRotation(rotation);   // a physics-driven turn
}

// Without a body the followed object is turned directly, as a kinematic one is.
bool CameraController::FollowedIsKinematic() const {
    const Rigidbody* body = _playerRigidbody.Get();
    return !body || body->isKinematic();
}

// ---------------------------------------------------------------------------------------------
// Camera moves

float CameraController::CameraYaw() const { return _camera ? _camera->eulerAngles().y : 0.f; }
// Without a camera both angles read 0, which does no harm to the callers since the turning methods
// then do nothing.
float CameraController::CameraPitch() const { return _camera ? _camera->eulerAngles().x : 0.f; }

// A positive delta backs away, so goal minus current distance can be passed as it is. The move
// follows the view direction, which leads to the pivot only while FollowTarget keeps the camera
// aimed at it.
void CameraController::MoveAlongForward(float distanceDelta) {
    if (Transform* cam = _camera.Get()) cam->SetPosition(cam->position() - cam->forward() * distanceDelta);
}

// RotateAround moves the camera and turns it by the same angle, so the pivot keeps its place in
// the view. The world's vertical axis keeps the horizon level.
void CameraController::TurnYaw(float degrees) {
    if (_camera && _target) _camera->RotateAround(_target->position(), Vectors::up, degrees);
}

// The axis is read at the time of the call, so the tilt stays correct after a yaw turn in the same
// frame.
void CameraController::TurnPitch(float degrees) {
    if (_camera && _target) _camera->RotateAround(_target->position(), _camera->right(), degrees);
}

}  // namespace Game
