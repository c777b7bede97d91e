/*
 * Stores keyframe curves, evaluates them at a play time and writes the results to transforms.
 * Curves come from AddCurve, directly or through the JSON reader, which sorts the keys and
 * prepares what evaluation relies on: ascending times, unit quaternions and slopes for smooth
 * curves. Sampling folds the time by the wrap mode, evaluates each curve and sets or blends the
 * matching target, paired by index. FindTarget supplies those targets, so callers can look paths
 * up once and reuse the result.
 */
#include "platform/animation/AnimationClip.h"
#include "platform/assets/JsonReader.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace Engine {

namespace {
// The quaternion constructor takes w first, while keys store it last; these two helpers are where
// the order is swapped.
Quaternion ToQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuaternion(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// Catmull-Rom slopes over uneven key spacing; one-sided at the ends.
std::vector<Vector4> Slopes(const std::vector<float>& t, const std::vector<Vector4>& v) {
    const size_t n = t.size();
    std::vector<Vector4> m(n, Vector4(0.f));
    if (n < 2) return m;
    for (size_t i = 0; i < n; ++i) {
        // An inner key uses its two neighbours, an end key itself and its one neighbour. Keys at
        // 0, 0.5 and 1 with values 0, 1 and 0 get slopes 2, 0 and -2. Keys that share one time
        // would divide by zero, so their slope is 0.
        const size_t a = i == 0 ? 0 : i - 1, b = i + 1 == n ? n - 1 : i + 1;
        const float span = t[b] - t[a];
        m[i] = span > 0.f ? (v[b] - v[a]) / span : Vector4(0.f);
    }
    return m;
}
}  // namespace

// --- Curves ----------------------------------------------------------------------------------

Vector4 AnimationCurve::Evaluate(float time) const {
    if (times.empty()) return Vector4(0.f);
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // The early returns leave a time strictly between the first and last key, so hi is at least 1
    // and a valid index. With two keys at the same time, upper_bound passes both and the later one
    // starts the next segment, which makes a jump.
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    const float u = span > 0.f ? (time - times[lo]) / span : 1.f;
    if (interpolation == Interpolation::Step) return values[lo];
    if (property == AnimatedProperty::LocalRotation) {
        // Smooth rotations ease each segment with smoothstep instead of using slopes, so u = 0.25
        // becomes 0.15625 and the motion rests at each key. Euler curves do not come this way:
        // they blend per component, so 0 to 360 degrees is a full turn.
        const float s = interpolation == Interpolation::Smooth ? u * u * (3.f - 2.f * u) : u;
        return FromQuaternion(glm::normalize(Quaternions::SlerpUnclamped(ToQuaternion(values[lo]), ToQuaternion(values[hi]), s)));
    }
    if (interpolation == Interpolation::Linear) return values[lo] + (values[hi] - values[lo]) * u;
    // Cubic Hermite through the keys.
    const float u2 = u * u, u3 = u2 * u;
    // Slopes are per second, so span scales them to the segment. With keys 0 at 0 s and 1 at 0.5 s
    // and slopes 2 and 0, time 0.25 gives u = 0.5 and 0.125 + 0.5 = 0.625, where linear would give
    // 0.5.
    return values[lo] * (2.f * u3 - 3.f * u2 + 1.f) + slopes[lo] * (span * (u3 - 2.f * u2 + u)) +
           values[hi] * (-2.f * u3 + 3.f * u2) + slopes[hi] * (span * (u3 - u2));
}

// --- Clips -----------------------------------------------------------------------------------

AnimationClip::AnimationClip(std::string name) : Object(std::move(name)) {}
AnimationClip::~AnimationClip() = default;

AnimationClip& AnimationClip::AddCurve(std::string path, AnimatedProperty property, std::vector<float> times, std::vector<Vector4> values,
                                       Interpolation interpolation) {
    if (times.empty() || times.size() != values.size())
        throw std::invalid_argument("AnimationClip: a curve needs keys, one value per time");
    // Sorts indices rather than keys so that times and values stay paired. The stable sort keeps
    // keys with equal times in the order given, which decides the direction of a jump.
    std::vector<size_t> order(times.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });
    AnimationCurve curve{std::move(path), property, interpolation, {}, {}, {}};
    for (size_t i : order) {
        curve.times.push_back(times[i]);
        Vector4 v = values[i];
        if (property == AnimatedProperty::LocalRotation) v = FromQuaternion(glm::normalize(ToQuaternion(v)));
        curve.values.push_back(v);
    }
    if (interpolation == Interpolation::Smooth) curve.slopes = Slopes(curve.times, curve.values);
    // Without an explicit length, the clip grows to the latest key of its curves: last keys at 0.5
    // and 1 give a length of 1.
    if (!m_LengthSet) m_Length = std::max(m_Length, curve.times.back());
    m_Curves.push_back(std::move(curve));
    return *this;
}

AnimationClip& AnimationClip::SetLength(float seconds) {
    m_Length = std::max(0.f, seconds);
    // Stops later AddCurve calls from stretching the clip, so a set length may also cut keys off.
    m_LengthSet = true;
    return *this;
}

float AnimationClip::LocalTime(float time) const {
    // Also keeps fmod below from dividing by zero.
    if (m_Length <= 0.f) return 0.f;
    switch (m_Wrap) {
        case ClipWrap::Once: return std::clamp(time, 0.f, m_Length);
        case ClipWrap::Loop: {
            // fmod keeps the sign of the time, so reverse play needs the shift: with length 1,
            // -0.25 becomes 0.75. A time of exactly one length folds to 0, the start.
            const float t = std::fmod(time, m_Length);
            return t < 0.f ? t + m_Length : t;
        }
        case ClipWrap::PingPong: {
            // One round trip takes two lengths, and its second half is mirrored: with length 1, a
            // time of 1.25 gives 0.75. Taking abs makes negative times mirror the positive ones.
            float t = std::fmod(std::abs(time), 2.f * m_Length);
            return t > m_Length ? 2.f * m_Length - t : t;
        }
    }
    return time;
}

Transform* AnimationClip::FindTarget(Transform* root, size_t curve) const {
    if (!root || curve >= m_Curves.size()) return nullptr;
    const std::string& path = m_Curves[curve].path;
    return path.empty() ? root : root->Find(path);
}

void AnimationClip::Sample(float time, std::span<Transform* const> targets, float weight) const {
    const float t = LocalTime(time);
    const bool blend = weight < 1.f;
    // Stops at the shorter of the two lists, so targets must be in curve order; a gap has to be
    // null rather than left out.
    for (size_t i = 0; i < m_Curves.size() && i < targets.size(); ++i) {
        Transform* target = targets[i];
        if (!target) continue;
        const AnimationCurve& c = m_Curves[i];
        const Vector4 v = c.Evaluate(t);
        switch (c.property) {
            case AnimatedProperty::LocalPosition: {
                const Vector3 p(v);
                target->SetLocalPosition(blend ? glm::mix(target->localPosition(), p, weight) : p);
                break;
            }
            case AnimatedProperty::LocalScale: {
                const Vector3 s(v);
                target->SetLocalScale(blend ? glm::mix(target->localScale(), s, weight) : s);
                break;
            }
            case AnimatedProperty::LocalRotation:
            // Both rotation kinds end as a quaternion, so blending is the same for each. Euler
            // values are converted only after the curve is evaluated.
            case AnimatedProperty::LocalEulerAngles: {
                const Quaternion q = c.property == AnimatedProperty::LocalRotation ? ToQuaternion(v) : Quaternions::Euler(Vector3(v));
                target->SetLocalRotation(blend ? Quaternions::Slerp(target->localRotation(), q, weight) : q);
                break;
            }
        }
    }
}

// --- Files -----------------------------------------------------------------------------------

std::shared_ptr<AnimationClip> AnimationClip::Read(const JsonReader& r, std::string name) {
    r.OnlyKeys({"length", "wrap", "curves"});
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    if (auto wrap = r.Find("wrap")) {
        const std::string w = wrap->String();
        if (w == "Once") clip->m_Wrap = ClipWrap::Once;
        else if (w == "Loop") clip->m_Wrap = ClipWrap::Loop;
        else if (w == "PingPong") clip->m_Wrap = ClipWrap::PingPong;
        else wrap->Fail("expected \"Once\", \"Loop\" or \"PingPong\", found \"" + w + "\"");
    }
    if (auto length = r.Find("length")) {
        const float l = length->Float();
        // Written as a negated comparison so that NaN fails too. The same form guards the
        // quaternion length below.
        if (!(l >= 0.f)) length->Fail("expected a length of 0 seconds or more");
        clip->SetLength(l);
    }
    const JsonReader curves = r["curves"];
    for (size_t i = 0; i < curves.size(); ++i) {
        const JsonReader c = curves.At(i);
        c.OnlyKeys({"path", "property", "interpolation", "keys"});
        const JsonReader propertyReader = c["property"];
        const std::string p = propertyReader.String();
        AnimatedProperty property;
        if (p == "localPosition") property = AnimatedProperty::LocalPosition;
        else if (p == "localRotation") property = AnimatedProperty::LocalRotation;
        else if (p == "localEulerAngles") property = AnimatedProperty::LocalEulerAngles;
        else if (p == "localScale") property = AnimatedProperty::LocalScale;
        else propertyReader.Fail("expected \"localPosition\", \"localRotation\", \"localEulerAngles\" or \"localScale\", found \"" + p + "\"");
        Interpolation interpolation = Interpolation::Linear;
        if (auto in = c.Find("interpolation")) {
            const std::string s = in->String();
            if (s == "Linear") interpolation = Interpolation::Linear;
            else if (s == "Step") interpolation = Interpolation::Step;
            else if (s == "Smooth") interpolation = Interpolation::Smooth;
            else in->Fail("expected \"Linear\", \"Step\" or \"Smooth\", found \"" + s + "\"");
        }
        // A key is its time plus the value: four numbers for a quaternion, three for the other
        // properties, whose fourth component stays 0.
        const size_t width = property == AnimatedProperty::LocalRotation ? 5 : 4;
        const char* shape = width == 5 ? "a key [time, x, y, z, w]" : "a key [time, x, y, z]";
        const JsonReader keys = c["keys"];
        if (keys.size() == 0) keys.Fail("expected at least one key");
        std::vector<float> times;
        std::vector<Vector4> values;
        for (size_t k = 0; k < keys.size(); ++k) {
            const JsonReader key = keys.At(k);
            if (!key.IsArray() || key.size() != width) key.Expected(shape);
            times.push_back(key.At(0).Float());
            Vector4 v(0.f);
            for (size_t j = 1; j < width; ++j) v[static_cast<int>(j - 1)] = key.At(j).Float();
            // AddCurve normalizes rotation keys, and a zero quaternion has no direction to
            // normalize.
            if (width == 5 && !(glm::length(v) > 1e-6f)) key.Fail("expected a rotation, found a quaternion of length 0");
            values.push_back(v);
        }
        clip->AddCurve(c.String("path", ""), property, std::move(times), std::move(values), interpolation);
    }
    return clip;
}

// The clip takes its name from the asset file, and Animation uses that name for its state, so
// renaming a file changes the name to pass to Play.
AssetLoader AnimationClip::Loader() {
    return {"AnimationClip", {".anim"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                return Read(JsonReader::Parse(f.bytes, f.file), f.name());
            }};
}

}  // namespace Engine
