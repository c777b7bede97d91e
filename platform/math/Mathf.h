// Scalar helpers in the engine's units: angles in degrees.
#pragma once

#include <cmath>

namespace Engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

// --- Clamping and interpolation --------------------------------------------------------------
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);               // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);        // 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);

// --- Angles (degrees) ------------------------------------------------------------------------
float Repeat(float t, float length);                 // t wrapped into [0, length)
float PingPong(float t, float length);
float DeltaAngle(float current, float target);       // shortest signed difference in (-180, 180]
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float NormalizeAngle(float degrees);                 // into [0, 360)

// --- Comparison ------------------------------------------------------------------------------
bool Approximately(float a, float b);
int Sign(float v);                                   // 1 for v >= 0, else -1 (as the game expects)
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

}  // namespace Engine::Mathf
