/*
 * Readies a pooled animal for a platform, then walks it through a queue of world points, one tween
 * per leg. OnAddPosPathAndMove fills the queue and schedules the first leg; after that each
 * finished leg starts the next until the queue is empty. Init must come first, since it caches the
 * transform and body, picks the visible variant and advances the run number that voids delayed
 * calls from earlier uses. Walking only sets the point to face, and Update does the turning.
 */
#include "game/play/animals.h"

#include "game/screens/CommonFunction.h"
#include "platform/animation/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(animals, (void)r)

void animals::Init(Transform* parent, Vector3 pos) {
    if (!myTransform) myTransform = transform();
    if (!myRigidbody) myRigidbody = GetComponent<Rigidbody>();
    posPathsQueue.Reserve(kPathQueueReserve);   // first use only: the storage is kept across levels
    // Undoes what OnRandomForce did to the body; otherwise a reused animal would go on falling and
    // spinning on its new platform.
    if (Rigidbody* body = myRigidbody.Get()) {
        body->SetUseGravity(false);
        body->SetVelocity(Vectors::zero);
        body->SetAngularVelocity(Vectors::zero);
    }
    myTransform->SetRotation(Quaternions::identity);

    ++m_Run;
    targetLook = Vectors::zero;
    isStop = true;
    isSuccess = false;
    isInQueue = false;
    successAndEnd = nullptr;
    m_OnPointsLeft = nullptr;

    // The variants are gathered on the first Init only, and later calls switch among the same
    // children.
    if (gameObjects.empty()) {
        for (Transform* child : myTransform->children()) gameObjects.emplace_back(child->gameObject());
        // A variant a later level picks binds its animator then: its tables get their room now.
        for (Animator* animator : gameObject()->GetComponentsInChildren<Animator>(true)) animator->ReserveTables();
    }
    // A leg still running would pull the animal away from its new place, and its completion would
    // call Walk again.
    moveTween.Kill();
    for (auto& variant : gameObjects)
        if (variant) variant->SetActive(false);
    myIndex = Random::Range(0, static_cast<int>(gameObjects.size()));
    myAnimator = nullptr;
    // The range test covers an animal without children: myAnimator then stays null, and SetTrigger
    // does nothing.
    if (myIndex < static_cast<int>(gameObjects.size()) && gameObjects[myIndex]) {
        gameObjects[myIndex]->SetActive(true);
        myAnimator = gameObjects[myIndex]->GetComponentInChildren<Animator>(true);
    }
    SetIdle();

    // Scaling while detached and then attaching with the world pose kept gives the animal a world
    // size of one whatever its parent's scale: under a parent scaled by 5, its local scale becomes
    // 0.2. The local position is set afterwards, in the parent's units.
    myTransform->SetParent(nullptr, true);
    myTransform->SetLocalScale(Vectors::one);
    myTransform->SetParent(parent, true);
    myTransform->SetLocalPosition(pos);
    myTransform->SetLocalEulerAngles({0.f, 135.f, 0.f});   // on a platform turned by 45 degrees: facing -z
    posPathsQueue.Clear();
}

void animals::SetTrigger(const char* name) {
    if (Animator* animator = myAnimator.Get()) animator->SetTrigger(name);
}

void animals::SetIdle() {
    if (myIndex < 6) SetTrigger("Idle");
    else SetTrigger(Random::Range(0, 2) == 0 ? "Idle" : "Idle2");
}

void animals::OnPlayPreAnimation() { SetTrigger("Jump"); }

// While a walk is scheduled or under way, a new point only joins the queue and its delay is
// ignored. The index and the success flag are those of the latest call, so the final point has to
// be queued last.
void animals::OnAddPosPathAndMove(Vector3 point, int posIndex, float delay, bool success) {
    atPosIndex = posIndex;
    isSuccess = success;
    posPathsQueue.Push(point);
    if (isInQueue) return;
    isStop = false;
    isInQueue = true;
    // A walk scheduled before the animal was last readied belongs to another level: it is dropped.
    CommonFunction::instance().DeleayToFunction([self = Ref<animals>(this), run = m_Run] {
        animals* a = self.Get();
        if (!a || a->isStop || a->m_Run != run) return;
        a->SetTrigger("Run");
        a->Walk();
    }, delay);
}

void animals::Walk() {
    if (!posPathsQueue.Empty()) {
        const Vector3 next = posPathsQueue.Pop();
        targetLook = next;
        // Time grows with distance, so the pace is the same on every leg: 1.7 units take 0.068 s.
        // Linear easing keeps the animal from slowing at each point.
        const float duration = kSecondsPerUnit * Vectors::Distance(myTransform->position(), next);
        moveTween = Tweens::Move(myTransform.Get(), next, duration)->SetEase(Ease::Linear)->OnComplete([this] {
            // Arrived runs before Walk pops the next point, so it counts the points still ahead,
            // and any that its callback queues are walked without a break.
            Arrived();
            Walk();
        });
        return;
    }
    SetIdle();
    // Cleared before successAndEnd, so points queued from that callback start a new walk.
    isInQueue = false;
    if (isSuccess) {
        targetLook = myTransform->position() - Vector3{0.f, 0.f, 1.f};   // face -z
        if (successAndEnd) successAndEnd();
    }
}

void animals::OnPointsLeft(int count, Delegate<void()> then) {
    m_PointsLeft = count;
    m_OnPointsLeft = then;
}

void animals::Arrived() {
    // At or below the count is enough: with a count of 3 and 5 points left, the call comes two
    // arrivals later; with 2 left, it comes now.
    if (!m_OnPointsLeft || static_cast<int>(posPathsQueue.Size()) > m_PointsLeft) return;
    // Copied and cleared before the call, so the callback may register another one through
    // OnPointsLeft without losing it.
    const Delegate<void()> then = m_OnPointsLeft;
    m_OnPointsLeft = nullptr;
    then();
}

void animals::OnRandomForce(float delay) {
    m_OnPointsLeft = nullptr;
    targetLook = Vectors::zero;
    // A walk that is scheduled but not yet started sees this flag when its delay ends and gives
    // up.
    isStop = true;
    posPathsQueue.Clear();
    CommonFunction::instance().DeleayToFunction([self = Ref<animals>(this), run = m_Run] {
        animals* a = self.Get();
        // If Init has run during the delay, the animal already stands on a new platform and must
        // not be thrown.
        Rigidbody* body = a && a->m_Run == run ? a->myRigidbody.Get() : nullptr;
        if (!body) return;
        body->SetUseGravity(true);
        const float x = Random::Range(0.f, 0.3f);
        const float z = Random::Range(0.f, 0.3f);
        // The upward force is always 800, with up to 240 along x and z, so the throw is mostly
        // upward.
        body->AddForce(Vector3{x, 1.f, z} * 800.f);
        const float p = Random::Range(0.f, 360.f);
        const float q = Random::Range(0.f, 360.f);
        const float r = Random::Range(0.f, 360.f);
        const float s = Random::Range(1.f, 5.f);
        body->SetAngularVelocity(Vector3{p, q, r} * s);
    }, delay);
}

void animals::Update() {
    if (targetLook == Vectors::zero) return;
    const Vector3 pos = myTransform ? myTransform->position() : transform()->position();
    // Close to the point the direction becomes too short to be steady, so the animal keeps its
    // heading until the next leg sets a new target.
    if (Vectors::Distance(targetLook, pos) <= 0.1f) return;
    Transform* t = transform();
    const Quaternion look = Quaternions::LookRotation(targetLook - pos);
    t->SetRotation(Quaternions::Slerp(t->rotation(), look, Time::deltaTime() * 10.f));
}

}  // namespace Game
