// Keyframed motion of an object and its children: curves of local position, rotation (quaternion
// or Euler angles) and scale, each bound to a child by path. A clip plays once (holding its last
// pose), loops, or goes back and forth. Clips are .anim files of the resource folder:
//
//   {"length": 1.0, "wrap": "Loop", "curves": [
//      {"path": "body", "property": "localPosition", "interpolation": "Smooth",
//       "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]]},              // [time, x, y, z]
//      {"path": "", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]},
//      {"path": "head", "property": "localRotation", "keys": [[0, 0, 0, 0, 1]]}]}   // [time, x, y, z, w]
//
// "path" is relative to the animated object ("" is the object itself); "length" defaults to the
// last key's time; "wrap" is "Once" (default), "Loop" or "PingPong"; "interpolation" is "Linear"
// (default), "Step" or "Smooth".
#pragma once

#include "platform/assets/AssetLoader.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class JsonReader;

class Transform;

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale };
enum class Interpolation { Linear, Step, Smooth };
enum class ClipWrap { Once, Loop, PingPong };

// One property of one object over time. Values are (x, y, z) or a quaternion (x, y, z, w).
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;        // ascending
    std::vector<Vector4> values;     // one per time
    std::vector<Vector4> slopes;     // Smooth only: value change per second at each key

    Vector4 Evaluate(float time) const;       // held flat before the first and after the last key
};

class AnimationClip : public Object {
public:
    explicit AnimationClip(std::string name = "Clip");
    ~AnimationClip() override;

    // --- Building --------------------------------------------------------------------------
    // Keys are (time, value) pairs in any order; throws std::invalid_argument for no keys or sizes that differ.
    AnimationClip& AddCurve(std::string path, AnimatedProperty property, std::vector<float> times, std::vector<Vector4> values,
                            Interpolation interpolation = Interpolation::Linear);
    AnimationClip& SetLength(float seconds);  // else the last key's time
    AnimationClip& SetWrap(ClipWrap wrap) { m_Wrap = wrap; return *this; }

    // --- Reading and loading -----------------------------------------------------------------
    static std::shared_ptr<AnimationClip> Read(const JsonReader& clip, std::string name);   // throws AssetError
    static AssetLoader Loader();                                                            // .anim

    // --- Facts -----------------------------------------------------------------------------
    float length() const { return m_Length; }
    ClipWrap wrap() const { return m_Wrap; }
    bool isLooping() const { return m_Wrap != ClipWrap::Once; }
    const std::vector<AnimationCurve>& curves() const { return m_Curves; }
    float LocalTime(float time) const;        // a play time folded into [0, length] by the wrap mode

    // --- Posing ----------------------------------------------------------------------------
    // targets[i] is the transform of curves()[i] (null: skipped). weight 1 sets the pose; less
    // blends from what the transforms hold now toward it.
    void Sample(float time, std::span<Transform* const> targets, float weight = 1.f) const;
    Transform* FindTarget(Transform* root, size_t curve) const;   // the curve's object under root

private:
    std::vector<AnimationCurve> m_Curves;
    float m_Length = 0.f;
    bool m_LengthSet = false;
    ClipWrap m_Wrap = ClipWrap::Once;
};

}  // namespace Engine
