/*
 * Sizes and turns one bridge, throws it off on failure and reports what its trigger touches. Init
 * can be repeated: it stops the old turn, stretches the deck, moves the tail to match and makes a
 * red bridge's body kinematic again. OnRandomForce hands that body to physics, so Init must run
 * before the bridge is used again. The trigger callbacks write straight into the GameManager
 * instance, which must exist by then.
 */
#include "game/play/Bridge.h"

#include "game/play/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(Bridge, r.Field("isRed", &Bridge::isRed))

// Collected when the bridge is made, so its first laying allocates nothing.
void Bridge::Awake() { CollectSizedy(); }

void Bridge::CollectSizedy() {
    if (m_SizedyCollected) return;
    // Set before the search, so a bridge without that child is not searched again by later Init
    // calls.
    m_SizedyCollected = true;
    if (Transform* holder = transform()->Find("0/sizedy"))
        for (MeshRenderer* r : holder->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) sizedy.emplace_back(r);
}

void Bridge::Init(float length, int rotateDir) {
    myLength = length;
    if (!myTransform) myTransform = transform();
    tailTransform = myTransform->Find("tail");
    // The turn loops without end, so without this a second Init would leave two tweens driving one
    // transform.
    tweener.Kill();
    if (rotateDir != 0)
        tweener = Tweens::LocalRotate(myTransform.Get(), {0.f, static_cast<float>(rotateDir) * 360.f, 0.f}, 2.5f,
                                      RotateMode::LocalAxisAdd)
                      ->SetEase(Ease::Linear)
                      ->SetLoops(-1, LoopType::Restart);

    CollectSizedy();

    if (myTransform->childCount() > 0) {
        Transform* deck = myTransform->GetChild(0);
        const Vector3 s = deck->localScale();
        deck->SetLocalScale({length, s.y, s.z});
        // For length 3 the centre is 2 and the deck spans 0.5 to 3.5; the tail goes to twice the
        // centre, 4, half a unit past the deck.
        deck->SetLocalPosition({0.5f * length + 0.5f, 0.f, 0.f});
        if (Transform* tip = tailTransform.Get()) tip->SetLocalPosition({2.f * deck->localPosition().x, 0.f, 0.f});
    }

    if (isRed) {
        if (!myRigidbody) myRigidbody = GetComponent<Rigidbody>();
        // Velocities first: a kinematic body no longer takes them, and a bridge thrown in the
        // last failure must not keep its spin for the next one.
        if (Rigidbody* body = myRigidbody.Get()) {
            body->SetVelocity(Vectors::zero);
            body->SetAngularVelocity(Vectors::zero);
            body->SetIsKinematic(true);
        }
        myTransform->SetRotation(Quaternions::identity);
    }
}

void Bridge::OnRandomForce() {
    if (!myRigidbody) myRigidbody = GetComponent<Rigidbody>();
    if (Rigidbody* body = myRigidbody.Get()) {
        // Must precede the force, which a kinematic body ignores. The push is 800 up and 0 to 240
        // along +x and +z.
        body->SetIsKinematic(false);
        const float a = Random::Range(0.f, 0.3f);
        const float b = Random::Range(0.f, 0.3f);
        body->AddForce(Vector3{a, 1.f, b} * 800.f);
        const float p = Random::Range(0.f, 360.f);
        const float q = Random::Range(0.f, 360.f);
        const float r = Random::Range(0.f, 360.f);
        body->SetAngularVelocity({p, q, r});
    }
    // A running turn would keep writing the rotation against the physics spin.
    tweener.Kill();
}

void Bridge::OnTriggerEnter(Collider* other) {
    GameManager* game = GameManager::instance();
    if (other->CompareTag("cubePanel")) {
        game->isExact = true;
        // OnTriggerExit leaves this set, so it names the last platform touched; isExact tells
        // whether the contact still holds.
        game->targetCubePanel = other->transform();
    } else if (other->CompareTag("perfect")) {
        game->isPerfect = true;
    }
}

void Bridge::OnTriggerExit(Collider* other) {
    GameManager* game = GameManager::instance();
    if (other->CompareTag("cubePanel")) {
        game->isExact = false;
        game->combCount = -1;   // a pass over the next platform without a tap ends the combo
    } else if (other->CompareTag("perfect")) {
        game->isPerfect = false;
    }
}

}  // namespace Game
