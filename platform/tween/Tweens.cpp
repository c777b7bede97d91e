// The kinds of tween (plugins) and the starters of Tweens.h. A plugin turns a point of the
// timeline into a value of its property; values are kept as Vector4 in the slot.
#include "platform/tween/Tweens.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/detail/TweenPool.h"
#include "platform/tween/detail/EaseCurves.h"

#include <glm/ext/quaternion_exponential.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

using detail::RawFn;
using detail::TweenCold;
using detail::TweenPlugin;
using detail::TweenPool;
using detail::TweenSlot;

namespace {

// --- Values as Vector4 ------------------------------------------------------------------------

Vector4 Pack(float v) { return {v, 0.f, 0.f, 0.f}; }
Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0.f, 0.f}; }
Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0.f}; }
Vector4 Pack(const Vector4& v) { return v; }
Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// Each specialisation must mirror the Pack overload of the same type, or a value would change on
// its way through the slot.
template <class T> T Unpack(const Vector4& v);
template <> float Unpack<float>(const Vector4& v) { return v.x; }
template <> Vector2 Unpack<Vector2>(const Vector4& v) { return {v.x, v.y}; }
template <> Vector3 Unpack<Vector3>(const Vector4& v) { return {v.x, v.y, v.z}; }
template <> Vector4 Unpack<Vector4>(const Vector4& v) { return v; }
template <> Color Unpack<Color>(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
// Pack stores x, y, z, w, while this constructor takes w first.
template <> Quaternion Unpack<Quaternion>(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// Write passes a loop other than 0 only for Incremental tweens, where each finished loop adds a
// full change: from 2, change 3 and eased 0.4 in loop 2 give 2 + 3 * 2.4 = 9.2, or 9 with
// snapping. Nothing clamps eased, so a curve that overshoots carries the value past its end.
Vector4 Along(const TweenSlot& s, float eased, int loop) {
    const Vector4 v = s.from + s.change * (eased + static_cast<float>(loop));
    return s.snapping ? glm::round(v) : v;
}

// --- A bound property of the target ------------------------------------------------------------

// From the property's value at the start to the end (or by it, relative).
template <class T>
void StartFrom(TweenSlot& s, uint32_t index, const T& start) {
    // Runs on the tween's first step and not when it is created, so changes made to the property
    // during a delay count. A relative end becomes absolute here: start 5 and to 3 give a to of 8
    // and a change of 3.
    TweenCold& c = TweenPool::Get().cold(index);
    s.from = Pack(start);
    if (c.relative) c.to += s.from;
    s.change = c.to - s.from;
}

// A property bound at run time (Tweens::To): its accessors are kept in the tween.
template <class T>
struct PropertyPlugin {
    // The getter is needed only at the start and sits in the cold part; the setter runs on every
    // step and sits in the slot. Both are stored as RawFn and must be cast back to exactly the
    // type they had, so T has to be the one Tweens::To stored them with.
    static T Get(uint32_t index, const Object& o) {
        return reinterpret_cast<T (*)(const Object&)>(TweenPool::Get().cold(index).get)(o);
    }
    static void Set(const TweenSlot& s, Object& o, const T& v) { reinterpret_cast<void (*)(Object&, const T&)>(s.set)(o, v); }

    static void Startup(TweenSlot& s, Object* target, uint32_t index) { StartFrom(s, index, Get(index, *target)); }
    // The target can be dereferenced unchecked: Tweens::To refuses a null one, and the pool frees
    // a tween whose target is gone instead of applying it.
    static void Apply(TweenSlot& s, Object* target, uint32_t, float, float eased, int loop) {
        Set(s, *target, Unpack<T>(Along(s, eased, loop)));
    }
    static constexpr TweenPlugin plugin{&Startup, &Apply};
};

// A property the library itself binds (the transform's): the accessors are compiled into the
// kind, so a step makes one call, not two.
template <class T, const TweenProperty<T>& Property>
struct FixedPropertyPlugin {
    // Property is a template argument, so each bound property has its own plugin object and the
    // get and set pointers of the tween are not used.
    static void Startup(TweenSlot& s, Object* target, uint32_t index) { StartFrom(s, index, Property.get(*target)); }
    static void Apply(TweenSlot& s, Object* target, uint32_t, float, float eased, int loop) {
        Property.set(*target, Unpack<T>(Along(s, eased, loop)));
    }
    static constexpr TweenPlugin plugin{&Startup, &Apply};
};

// --- Plain values through user functions -------------------------------------------------------

struct FloatPlugin {
    // Tweens::To supplies a getter, and the start is read from it now; Tweens::Value supplies none
    // and has already put its start in from.x. The getter is user code and may kill this very
    // tween, which the pool checks for once Startup returns.
    static void Startup(TweenSlot& s, Object*, uint32_t index) {
        if (TweenPool::Get().cold(index).getFloat) s.from.x = TweenPool::CallUser(index, &TweenCold::getFloat);
        TweenCold& c = TweenPool::Get().cold(index);
        if (c.relative) c.to.x += s.from.x;
        s.change.x = c.to.x - s.from.x;
    }
    static void Apply(TweenSlot& s, Object*, uint32_t index, float, float eased, int loop) {
        TweenPool::CallUser(index, &TweenCold::setFloat, Along(s, eased, loop).x);
    }
    static constexpr TweenPlugin plugin{&Startup, &Apply};
};

// Works as FloatPlugin does, computing in floats and rounding only when a value is handed out. A
// float holds every whole number up to 16777216 exactly.
struct IntPlugin {
    static void Startup(TweenSlot& s, Object*, uint32_t index) {
        if (TweenPool::Get().cold(index).getInt)
            s.from.x = static_cast<float>(TweenPool::CallUser(index, &TweenCold::getInt));
        TweenCold& c = TweenPool::Get().cold(index);
        if (c.relative) c.to.x += s.from.x;
        s.change.x = c.to.x - s.from.x;
    }
    static void Apply(TweenSlot& s, Object*, uint32_t index, float, float eased, int loop) {
        // Rounded and not cut off, so a tween from 0 to 10 hands out 10 from 9.5 on, not just at
        // the very end.
        TweenPool::CallUser(index, &TweenCold::setInt, static_cast<int>(std::lround(Along(s, eased, loop).x)));
    }
    static constexpr TweenPlugin plugin{&Startup, &Apply};
};

// --- Rotation ------------------------------------------------------------------------------------
// The cold part's `to` holds the requested Euler angles until the start; Property reads and
// writes a Quaternion (world or local rotation).

template <const TweenProperty<Quaternion>& Property>
struct RotatePlugin {
    // What from and change hold depends on the mode, and Apply must read them the same way: Euler
    // angles for the two Fast modes, quaternions for Shortest, a start quaternion and an Euler
    // turn for the AxisAdd modes. The mode must therefore stay the same once the tween has
    // started.
    static void Startup(TweenSlot& s, Object* target, uint32_t index) {
        const Quaternion start = Property.get(*target);
        TweenCold& c = TweenPool::Get().cold(index);
        const Vector3 end(c.to);
        const bool relative = c.relative;
        switch (static_cast<RotateMode>(s.mode)) {
        case RotateMode::Fast:
        case RotateMode::FastBeyond360: {
            const Vector3 e0 = Quaternions::ToEuler(start);
            Vector3 e1 = relative ? e0 + end : end;
            // Fast replaces each end angle by its equivalent nearest to the start: from 350 to 10
            // the delta is 20, so the end becomes 370 and the change 20, where FastBeyond360 would
            // turn back by 340. A relative end is already an offset and is left as it is.
            if (!relative && static_cast<RotateMode>(s.mode) == RotateMode::Fast)
                for (int i = 0; i < 3; ++i) e1[i] = e0[i] + Mathf::DeltaAngle(e0[i], e1[i]);
            s.from = Pack(e0);
            s.change = Pack(e1) - s.from;
            break;
        }
        case RotateMode::Shortest: {   // change: the turn from start to end, the short way round
            // A relative turn is multiplied on the right, which makes it a turn about the object's
            // own axes. The delta below is taken on the same side, so that start * delta gives the
            // end.
            const Quaternion to = relative ? start * Quaternions::Euler(end) : Quaternions::Euler(end);
            Quaternion delta = glm::inverse(start) * to;
            // q and -q are the same orientation, but a negative w describes a turn of more than
            // 180 degrees; flipping the sign picks the short way.
            if (delta.w < 0.f) delta = -delta;
            s.from = Pack(start);
            s.change = Pack(delta);
            break;
        }
        // The turn is kept as angles because a quaternion cannot tell 360 degrees from none. The
        // relative flag makes no difference here, as the turn is added to the start either way.
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            s.from = Pack(start);
            s.change = Pack(end);
            break;
        }
    }

    static void Apply(TweenSlot& s, Object* target, uint32_t, float, float eased, int loop) {
        // For a 360 degree turn, eased 0.25 gives 90 degrees, and 450 once an Incremental tween
        // has one loop behind it.
        const float turns = eased + static_cast<float>(loop);
        Quaternion q;
        switch (static_cast<RotateMode>(s.mode)) {
        case RotateMode::Fast:
        case RotateMode::FastBeyond360:
            q = Quaternions::Euler(Vector3(s.from + s.change * turns));
            break;
        case RotateMode::Shortest: {
            Quaternion base = Unpack<Quaternion>(s.from);
            const Quaternion delta = Unpack<Quaternion>(s.change);
            // Each finished Incremental loop moves the base on by one delta: with a delta of 90
            // degrees, loop 2 runs from 180 to 270 degrees past the start. Interpolating over a
            // single delta keeps the arc within a half turn, beyond which a slerp would go the
            // other way round.
            if (loop > 0) base = base * glm::pow(delta, static_cast<float>(loop));
            q = Quaternions::SlerpUnclamped(base, base * delta, eased);
            break;
        }
        case RotateMode::LocalAxisAdd:
            // Multiplied on the right, the turn is about the object's own axes. On the left, as in
            // the next case, it is about the axes the property is measured in: the world's for
            // kRotation, the parent's for kLocalRotation.
            q = Unpack<Quaternion>(s.from) * Quaternions::Euler(Vector3(s.change) * turns);
            break;
        case RotateMode::WorldAxisAdd:
            q = Quaternions::Euler(Vector3(s.change) * turns) * Unpack<Quaternion>(s.from);
            break;
        }
        // Products of quaternions drift away from unit length in float arithmetic, and only a unit
        // quaternion is a pure rotation.
        Property.set(*target, glm::normalize(q));
    }
    static constexpr TweenPlugin plugin{&Startup, &Apply};
};

// --- Shake -----------------------------------------------------------------------------------------
// The offsets were drawn when the tween was made; the ease shapes each shake on its own.

struct ShakePlugin {
    static void Startup(TweenSlot& s, Object* target, uint32_t) {
        // Every step sets this position plus an offset, so whatever else moves the object locally
        // during the shake is overwritten.
        s.from = Pack(static_cast<Transform*>(target)->localPosition());
    }
    static void Apply(TweenSlot& s, Object* target, uint32_t index, float t, float, int) {
        const std::vector<Vector3>& points = TweenPool::Get().cold(index).points;
        Vector3 offset(0.f);
        if (!points.empty()) {
            // The raw t picks the shake and the ease is applied inside it: with 4 points, t 0.625
            // gives 2.5, halfway through the move from points[1] to points[2]. The first shake
            // sets out from no offset at all.
            const float along = t * static_cast<float>(points.size());
            // At t 1 along equals the number of points, one past the last index; the min keeps it
            // on the last shake with a fraction of 1.
            const size_t shake = std::min(points.size() - 1, static_cast<size_t>(along));
            const float e = detail::EaseAt(s.ease, along - static_cast<float>(shake));
            const Vector3 a = shake == 0 ? Vector3(0.f) : points[shake - 1];
            offset = a + (points[shake] - a) * e;
        }
        Vector3 p = Vector3(s.from) + offset;
        if (s.snapping) p = glm::round(p);
        static_cast<Transform*>(target)->SetLocalPosition(p);
    }
    static constexpr TweenPlugin plugin{&Startup, &Apply};
};

// --- Transform properties -------------------------------------------------------------------------

const Transform& T(const Object& o) { return static_cast<const Transform&>(o); }
Transform& T(Object& o) { return static_cast<Transform&>(o); }

// These are constexpr objects at namespace scope so that the plugin templates can take them as
// arguments. The lambdas capture nothing, which lets them convert to plain function pointers.
constexpr TweenProperty<Vector3> kPosition{
    [](const Object& o) { return T(o).position(); }, [](Object& o, const Vector3& v) { T(o).SetPosition(v); }};
constexpr TweenProperty<Vector3> kLocalPosition{
    [](const Object& o) { return T(o).localPosition(); }, [](Object& o, const Vector3& v) { T(o).SetLocalPosition(v); }};
constexpr TweenProperty<Vector3> kLocalScale{
    [](const Object& o) { return T(o).localScale(); }, [](Object& o, const Vector3& v) { T(o).SetLocalScale(v); }};
constexpr TweenProperty<Quaternion> kRotation{
    [](const Object& o) { return T(o).rotation(); }, [](Object& o, const Quaternion& q) { T(o).SetRotation(q); }};
constexpr TweenProperty<Quaternion> kLocalRotation{
    [](const Object& o) { return T(o).localRotation(); }, [](Object& o, const Quaternion& q) { T(o).SetLocalRotation(q); }};

template <int Axis>
constexpr TweenProperty<float> kLocalAxis{
    [](const Object& o) { return T(o).localPosition()[Axis]; },
    [](Object& o, const float& v) {
        // The other two axes are read afresh on every step, so tweens on X, Y and Z of one
        // transform can run side by side.
        Vector3 p = T(o).localPosition();
        p[Axis] = v;
        T(o).SetLocalPosition(p);
    }};

// --- Starting ----------------------------------------------------------------------------------------

uint32_t StartProperty(const TweenPlugin& plugin, Object* target, const Vector4& end, float duration) {
    // Only the end is filled in; the plugin reads the start value on the first step. Callers set
    // their options on the returned index, since Acquire resets the slot and would wipe anything
    // set earlier.
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = pool.Acquire(&plugin, target, duration);
    pool.cold(index).to = end;
    return index;
}

template <const TweenProperty<Vector3>& Property>
Tween Move(Transform* target, const Vector3& end, float duration, bool snapping) {
    // A null target gives an empty handle and takes no slot.
    if (!target) return {};
    const uint32_t index = StartProperty(FixedPropertyPlugin<Vector3, Property>::plugin, target, Pack(end), duration);
    TweenPool::Get().slot(index).snapping = snapping;
    return TweenPool::Get().Handle(index);
}

template <const TweenProperty<float>& Property>
Tween MoveAxis(Transform* target, float end, float duration, bool snapping) {
    if (!target) return {};
    const uint32_t index = StartProperty(FixedPropertyPlugin<float, Property>::plugin, target, Pack(end), duration);
    TweenPool::Get().slot(index).snapping = snapping;
    return TweenPool::Get().Handle(index);
}

template <const TweenProperty<Quaternion>& Property>
Tween Turn(Transform* target, const Vector3& euler, float duration, RotateMode mode) {
    if (!target) return {};
    const uint32_t index = StartProperty(RotatePlugin<Property>::plugin, target, Pack(euler), duration);
    // Must be in place before the first step, when Startup decides by it what from and change
    // mean.
    TweenPool::Get().slot(index).mode = static_cast<uint8_t>(mode);
    return TweenPool::Get().Handle(index);
}

// Each shake aims roughly opposite the last, off by up to `randomness` degrees.
void DrawShakes(std::vector<Vector3>& points, float duration, const Vector3& strength, int vibrato, float randomness,
                bool fadeOut) {
    // A vibrato of 10 over 0.5 seconds gives 5 points. At least two are needed, one offset and the
    // return to the start, and this also keeps the divisor shakes - 1 below from being zero.
    const int shakes = std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(0, vibrato)) * duration)));
    randomness = Mathf::Clamp(randomness, 0.f, 180.f);
    points.clear();
    Vector3 dir = Random::onUnitSphere();
    for (int i = 0; i < shakes - 1; ++i) {
        if (i > 0) {
            const Vector3 back = -dir;
            // An axis square to back tilts the direction by the full angle drawn. If the random
            // vector is nearly parallel to back, the cross product almost vanishes and a fixed
            // vector is used: up, or right when back itself lies close to the vertical.
            Vector3 axis = glm::cross(back, Random::onUnitSphere());
            if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(back, std::fabs(back.y) < 0.9f ? Vectors::up : Vectors::right);
            // With a randomness of 90 the new direction lies anywhere between straight back and
            // sideways; with 0 it is exactly opposite.
            dir = glm::normalize(Quaternions::AngleAxis(Random::Range(-randomness, randomness), axis) * back);
        }
        // With 5 shakes the amplitudes are 1, 0.75, 0.5 and 0.25, and the closing point continues
        // the row with 0.
        const float amplitude = fadeOut ? static_cast<float>(shakes - 1 - i) / static_cast<float>(shakes - 1) : 1.f;
        // The strength is multiplied per axis, so a 0 on y keeps the shake level.
        points.push_back(dir * strength * amplitude);
    }
    points.push_back(Vector3(0.f));   // back where it started
}

}  // namespace

// --- Transforms ------------------------------------------------------------------------------------

Tween Tweens::Move(Transform* t, const Vector3& end, float duration, bool snapping) {
    // Qualified, because inside Tweens the plain name Move finds the member function and not the
    // template above.
    return Engine::Move<kPosition>(t, end, duration, snapping);
}
Tween Tweens::LocalMove(Transform* t, const Vector3& end, float duration, bool snapping) {
    return Engine::Move<kLocalPosition>(t, end, duration, snapping);
}
Tween Tweens::LocalMoveX(Transform* t, float end, float duration, bool snapping) {
    return MoveAxis<kLocalAxis<0>>(t, end, duration, snapping);
}
Tween Tweens::LocalMoveY(Transform* t, float end, float duration, bool snapping) {
    return MoveAxis<kLocalAxis<1>>(t, end, duration, snapping);
}
Tween Tweens::LocalMoveZ(Transform* t, float end, float duration, bool snapping) {
    return MoveAxis<kLocalAxis<2>>(t, end, duration, snapping);
}
Tween Tweens::Rotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
    return Turn<kRotation>(t, euler, duration, mode);
}
Tween Tweens::LocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode) {
    return Turn<kLocalRotation>(t, euler, duration, mode);
}
// The Move template works on whichever Vector3 property it is given, so scale needs no plugin of
// its own.
Tween Tweens::Scale(Transform* t, const Vector3& end, float duration) { return Engine::Move<kLocalScale>(t, end, duration, false); }
Tween Tweens::Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end), duration); }

Tween Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
    return ShakePosition(t, duration, Vector3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween Tweens::ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    if (!t) return {};
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = pool.Acquire(&ShakePlugin::plugin, t, duration);
    pool.slot(index).snapping = snapping;
    // The points are fixed from here on, so a Restart or a further loop repeats the same shake.
    DrawShakes(pool.cold(index).points, duration, strength, vibrato, randomness, fadeOut);
    return pool.Handle(index);
}

// --- Bound properties --------------------------------------------------------------------------------

template <class T>
Tween Tweens::To(Object* target, const TweenProperty<T>& property, const std::type_identity_t<T>& end, float duration) {
    // A property that lacks an accessor is refused here, since PropertyPlugin calls both without
    // checking them.
    if (!target || !property.get || !property.set) return {};
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = StartProperty(PropertyPlugin<T>::plugin, target, Pack(end), duration);
    pool.slot(index).set = reinterpret_cast<RawFn>(property.set);
    pool.cold(index).get = reinterpret_cast<RawFn>(property.get);
    return pool.Handle(index);
}
// The template's body is in this file, so other files can link only to the types instantiated
// here. A new type needs its own Pack and Unpack as well as a line in this list.
template Tween Tweens::To<float>(Object*, const TweenProperty<float>&, const float&, float);
template Tween Tweens::To<Vector2>(Object*, const TweenProperty<Vector2>&, const Vector2&, float);
template Tween Tweens::To<Vector3>(Object*, const TweenProperty<Vector3>&, const Vector3&, float);
template Tween Tweens::To<Vector4>(Object*, const TweenProperty<Vector4>&, const Vector4&, float);
template Tween Tweens::To<Color>(Object*, const TweenProperty<Color>&, const Color&, float);

// --- Plain values ------------------------------------------------------------------------------------

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // No target is bound, so the tween does not stop by itself when something its functions use is
    // destroyed: whatever they capture must outlive the tween, or the tween must be killed first.
    // Kill and Complete by target pass it over too.
    if (!getter || !setter) return {};
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = pool.Acquire(&FloatPlugin::plugin, nullptr, duration);
    pool.cold(index).to = Pack(end);
    pool.cold(index).getFloat = std::move(getter);
    pool.cold(index).setFloat = std::move(setter);
    return pool.Handle(index);
}

Tween Tweens::To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    if (!getter || !setter) return {};
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = pool.Acquire(&IntPlugin::plugin, nullptr, duration);
    pool.cold(index).to = Pack(static_cast<float>(end));
    pool.cold(index).getInt = std::move(getter);
    pool.cold(index).setInt = std::move(setter);
    return pool.Handle(index);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
    if (!setter) return {};
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = pool.Acquire(&FloatPlugin::plugin, nullptr, duration);
    // Written now and kept, as no getter is set to replace it. If the tween is made relative, from
    // 10 and to 5 end at 15.
    pool.slot(index).from = Pack(from);
    pool.cold(index).to = Pack(to);
    pool.cold(index).setFloat = std::move(setter);
    return pool.Handle(index);
}

Tween Tweens::Value(int from, int to, float duration, std::function<void(int)> setter) {
    if (!setter) return {};
    TweenPool& pool = TweenPool::Get();
    const uint32_t index = pool.Acquire(&IntPlugin::plugin, nullptr, duration);
    pool.slot(index).from = Pack(static_cast<float>(from));
    pool.cold(index).to = Pack(static_cast<float>(to));
    pool.cold(index).setInt = std::move(setter);
    return pool.Handle(index);
}

// --- Many at once ------------------------------------------------------------------------------------

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    TweenPool& pool = TweenPool::Get();
    // Taken by value up front, because completing a tween runs callbacks that may destroy the
    // target.
    const ObjectId id = target->id();
    int count = 0;
    pool.ForEachLive([&](uint32_t index, TweenSlot& s) {
        if (!s.hasTarget || s.target != id) return;
        ++count;
        // Complete frees a tween that removes itself at its end, and that changes the generation,
        // so Find returns null. One that is kept, or that OnComplete restarted, still matches and
        // is killed here.
        const uint32_t generation = s.generation;
        if (complete) pool.Complete(index);
        if (pool.Find(index, generation)) pool.Kill(index);   // OnComplete may have reused the slot
    });
    return count;
}

int Tweens::Complete(const Object* target) {
    if (!target) return 0;
    TweenPool& pool = TweenPool::Get();
    const ObjectId id = target->id();
    int count = 0;
    pool.ForEachLive([&](uint32_t index, TweenSlot& s) {
        // A tween already held at its end is neither completed again nor counted, while a paused
        // one is.
        if (!s.hasTarget || s.target != id || s.complete) return;
        ++count;
        pool.Complete(index);
    });
    return count;
}

int Tweens::KillAll(bool complete) {
    TweenPool& pool = TweenPool::Get();
    int count = 0;
    // This takes in tweens without a target as well, which Kill by target cannot reach.
    pool.ForEachLive([&](uint32_t index, TweenSlot& s) {
        ++count;
        const uint32_t generation = s.generation;
        if (complete) pool.Complete(index);
        if (pool.Find(index, generation)) pool.Kill(index);
    });
    return count;
}

bool Tweens::IsTweening(const Object* target) {
    if (!target) return false;
    bool found = false;
    const ObjectId id = target->id();
    // A tween still waiting out its delay counts, as playing is set when the slot is acquired; one
    // that is paused or held at its end does not.
    TweenPool::Get().ForEachLive([&](uint32_t, TweenSlot& s) { found = found || (s.hasTarget && s.target == id && s.playing); });
    return found;
}

int Tweens::activeCount() { return TweenPool::Get().liveCount(); }

// Called from inside a tween's callback during an update, this does nothing, because the pool
// turns nested updates away.
void Tweens::Update(float deltaTime, float unscaledDeltaTime) { TweenPool::Get().Update(deltaTime, unscaledDeltaTime); }

}  // namespace Engine
