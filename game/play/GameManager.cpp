#include "game/play/GameManager.h"
#include "game/play/Levels.h"
#include "platform/core/ComponentRegistry.h"

#include "game/play/AnnulusQuad.h"
#include "game/play/Bridge.h"
#include "game/play/CameraController.h"
#include "game/play/animals.h"
#include "game/play/cubePanel.h"
#include "game/play/plants.h"
#include "game/play/rocks.h"
#include "game/screens/CommonFunction.h"
#include "game/screens/UIManager.h"
#include "game/screens/interfacePanel.h"
#include "game/screens/resultPanel.h"
#include "game/play/successPanel.h"
#include "game/screens/textEffect.h"
#include "game/services/PhonePluginHelper.h"
#include "game/services/SoundManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Format.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <string>

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(GameManager, r.Field("animalInterval", &GameManager::animalInterval)
                                       .Field("minSize", &GameManager::minSize)
                                       .Field("maxSize", &GameManager::maxSize)
                                       .Field("maxDisY", &GameManager::maxDisY)
                                       .Field("minDisX", &GameManager::minDisX)
                                       .Field("maxDisX", &GameManager::maxDisX))

namespace {

// A pool whose pieces are copies of the template at `path`, switched on when handed out and off
// when taken back. A missing template or component is one error line and no piece.
template <class T>
Framework::ObjectPool<T> MakePool(std::string_view path, Transform* (*parent)()) {
    // The factory keeps only a view of the path, so the text must outlive the pool; the callers
    // pass string literals, which do. The parent comes from a function, so the canvas is looked up
    // when a piece is made, not when the pool is.
    return Framework::ObjectPool<T>(
        [path, parent]() -> T* {
            GameObject* original = Resources::Load<GameObject>(path);
            if (!original) {
                Debug::LogError(Engine::Format("The template \"{0}\" is missing from the resources.", path));
                return nullptr;
            }
            GameObject* copy = Instantiate(original, parent ? parent() : nullptr);
            T* piece = copy ? copy->GetComponent<T>() : nullptr;
            // A copy without the wanted component would stay in the scene with no pool holding it,
            // so it is destroyed here.
            if (copy && !piece) {
                Debug::LogError(Engine::Format("The template \"{0}\" carries no {1} component.", path, copy->name()));
                Object::DestroyImmediate(copy);
            }
            return piece;
        },
        {}, [](T* piece) { piece->gameObject()->SetActive(true); },
        [](T* piece) { piece->gameObject()->SetActive(false); });
}

Transform* SceneRoot() { return nullptr; }
Transform* GameCanvas() { return UIManager::instance().myTransform.Get(); }

// Does nothing if the pool was not made or the piece is null. The caller's reference keeps its
// value, so OnHit nulls its own afterwards.
template <class T>
void Give(std::optional<Framework::ObjectPool<T>>& pool, const Ref<T>& piece) {
    if (pool && piece) pool->Remove(piece.Get());
}

void PlaySound(const std::string SoundManager::*clip) {
    SoundManager* sounds = SoundManager::instance();
    sounds->Play(sounds->*clip, 1.f, false);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Set-up

void GameManager::OnInit() {
    if (Camera* main = Camera::main()) myCameraController = main->GetComponent<CameraController>();
    if (!myCameraController) myCameraController = FindObjectOfType<CameraController>();
    OnInitObjectPool();
    // Room for the largest level (45 platforms, up to 43 animals, bridge gaps of up to about
    // twenty units), so a hit never grows the herd's books mid-play.
    pathPos.Reserve(kMaxPathPoints);
    followAnimals.reserve(kMaxAnimals);
    preToFollowAnimals.reserve(kMaxAnimals);
    m_Spots.reserve(kMaxAnimals);
    m_PopupBuffer.reserve(kSparePopups);
    rockMaterial.clear();
    for (int i = 0; i < 3; ++i) rockMaterial.push_back(Resources::Load<Material>("rocks/" + std::to_string(i)));
    if (GameObject* original = Resources::Load<GameObject>("successPanel")) {
        if (GameObject* copy = Instantiate(original)) {
            atSuccessPanel = copy->GetComponent<successPanel>();
            copy->SetActive(false);
        }
    }
    if (!atSuccessPanel) Debug::LogError("The template \"successPanel\" is missing from the resources.");
    atLevel = PlayerPrefs::GetInt("atLevel", kFirstLevel);
    if (atLevel < kFirstLevel || atLevel > kLastLevel) {   // a file edited by hand, or from elsewhere
        Debug::LogWarning(Engine::Format("The stored level {} is outside {} to {}; play starts at level {}.", atLevel, kFirstLevel,
                                         kLastLevel, kFirstLevel));
        atLevel = kFirstLevel;
        PlayerPrefs::SetInt("atLevel", atLevel);
    }
    isExact = false;
    isGameOver = true;
    OnCreateLevel();
}

void GameManager::OnInitObjectPool() {
    // OnCreateLevel uses several of these pools without testing them, so they must be made before
    // it runs.
    cubePanelPool.emplace(MakePool<cubePanel>("cubePanel", SceneRoot));
    bridgePool.emplace(MakePool<Bridge>("bridge", SceneRoot));
    bridgeRedPool.emplace(MakePool<Bridge>("bridgered", SceneRoot));
    annulusQuadPool.emplace(MakePool<AnnulusQuad>("annulusQuad", SceneRoot));
    rocksPool.emplace(MakePool<rocks>("rocks", SceneRoot));
    plantsPool.emplace(MakePool<plants>("plants", SceneRoot));
    animalsPool.emplace(MakePool<animals>("animals", SceneRoot));
    textEffectPool.emplace(MakePool<textEffect>("textEffect", GameCanvas));
}

// -------------------------------------------------------------------------------------------------
// Levels

void GameManager::OnCreateLevel() {
    // The level is appended to atCubePanels without emptying it, so OnClearAllObjectPool has to
    // run between two levels.
    perfectCount = 0;
    passCubeCount = 0;
    // Starts at -1 because OnHit increments it before reading it: the first hit gives 0 and the
    // fourth gives 3.
    combCount = -1;
    maxCombCount = 0;
    goodCount = 0;
    atIndex = 0;

    const int L = atLevel;
    // Level 1 has 6 platforms, level 20 has 25, and from level 40 on the count stays at 45.
    const int N = std::min(L + 5, 45);
    const float lf = static_cast<float>(L);
    // P is the place of the platform being built, and d is the sideways sign of the step that
    // leaves it.
    Vector3 P{0.f, -0.6f, -38.f};
    float d = 1.f;

    for (int i = 0; i < N; ++i) {
        cubePanel* platform = cubePanelPool ? cubePanelPool->Get() : nullptr;
        if (!platform) {
            Debug::LogError("No platform could be made: the level stops here.");
            break;
        }
        Transform* pt = platform->transform();
        pt->SetPosition(P);
        const int s = Random::Range(minSize, maxSize);
        const float w = static_cast<float>(i == 0 ? maxSize : s);
        pt->SetLocalScale({w, 2.f, w});
        pt->SetLocalEulerAngles({0.f, 45.f, 0.f});
        // Both upper bounds grow with the level up to a cap. With the default fields, the sideways
        // step is 4 to 7.3 at level 1 and reaches 11 from level 14 on. Forward, s = 7 gives 8 to
        // 8.3 at level 1, and the upper bound is 18 from level 34 on.
        const float dx = Random::Range(minDisX, maxDisX + std::min(0.3f * lf, 4.f));
        const float dz = Random::Range(static_cast<float>(s) + 1.f, maxDisY + std::min(0.3f * lf, 10.f));
        P = P + Vector3{dx * d, 0.f, dz};
        // One draw in four keeps the direction and the other three flip it, which makes the path
        // zigzag.
        const int k = Random::Range(0, 4);
        const float next = k == 0 ? d : -d;
        platform->Init();
        atCubePanels.emplace_back(platform);

        // A rock beside the next platform's place, on the side away from the platform after it.
        const int r = Random::Range(0, 2);
        if (i != N - 1 && r == 0) {
            if (rocks* rock = rocksPool->Get()) {
                const float a = Random::Range(8.f, 11.f);
                const float b = Random::Range(-3.f, 3.f);
                // P already holds the next platform's place here. With P.x = 10, a = 9 and next =
                // 1 the rock stands at x = 1.
                rock->Init({P.x - a * next, -0.5f, P.z + b}, rockMaterial.empty() ? nullptr : rockMaterial[0]);
            }
        }

        // Up to two plants, each at a new spot of a small grid on the platform's top.
        const int n = Random::Range(0, 3);
        // The upper bound is exclusive, so cells run from -2 to 1 and the offsets from -0.2 to
        // 0.1.
        int D = Random::Range(-2, 2);
        int E = Random::Range(-2, 2);
        for (int p = 0; p < n; ++p) {
            if (plants* plant = plantsPool->Get())
                plant->Init(pt, {0.1f * static_cast<float>(D), 1.01f, 0.1f * static_cast<float>(E)});
            int D2 = Random::Range(-2, 2);
            int E2 = Random::Range(-2, 2);
            if (D2 == D) D2 = Random::Range(-2, 2);
            if (E2 == E) E2 = Random::Range(-2, 2);
            D = D2;
            E = E2;
        }

        // The first and last platforms carry no animal, so 6 platforms give at most 4 animals and
        // 45 give at most 43.
        if (i != 0 && i != N - 1) {
            if (animals* animal = animalsPool->Get()) {
                const Vector3 pos = d > 0.f ? Vector3{-0.3f, 1.01f, Random::Range(-0.3f, 0.3f)}
                                            : Vector3{Random::Range(-0.3f, 0.3f), 1.01f, 0.3f};
                animal->Init(pt, pos);
                platform->OnAddAnimals(animal);
            }
        }
        // Changed last, because the animal's place above depends on the sign of the step leaving
        // this platform.
        d = next;
    }

    // What this level's play asks for is made now, while the level is built, so no tap makes it:
    // the bridges the taps lay, and the delayed calls of a herd walking (one per animal at most)
    // with the game's own.
    bridgePool->Prepare(static_cast<size_t>(N));
    CommonFunction::instance().PrepareDelayedCalls(static_cast<size_t>(N) + kSpareDelayedCalls);

    if (successPanel* success = atSuccessPanel.Get(); success && !atCubePanels.empty()) {
        success->gameObject()->SetActive(true);
        success->transform()->SetPosition(atCubePanels.back()->transform()->position() + Vector3{0.f, 4.4f, 12.f});
        success->Init();
        // Appended last, so OnHit can recognise a win by the last index. It is also why the fill
        // level divides by the list size minus one.
        atCubePanels.emplace_back(success);
    }

    if (CameraController* camera = myCameraController.Get(); camera && !atCubePanels.empty()) {
        camera->Init(atCubePanels[atIndex]->transform());
        camera->OnSetValue({0.f, 22.f, -10.f}, 45, 0, 60);
    }
}

void GameManager::OnClearAllObjectPool() {
    pathPos.Clear();
    followAnimals.clear();
    preToFollowAnimals.clear();
    atCubePanels.clear();
    if (cubePanelPool) cubePanelPool->Clear(false);
    if (bridgePool) bridgePool->Clear(false);
    if (bridgeRedPool) bridgeRedPool->Clear(false);
    if (annulusQuadPool) annulusQuadPool->Clear(false);
    if (rocksPool) rocksPool->Clear(false);
    ClearAndDetach(plantsPool, m_PlantsBuffer);
    ClearAndDetach(animalsPool, m_AnimalsBuffer);
}

// Pieces that sat on a platform leave it when they go back to their pool: a platform never keeps
// the scenery of a former level, and its list of children never grows with the levels.
template <class T>
void GameManager::ClearAndDetach(std::optional<Framework::ObjectPool<T>>& pool, std::vector<T*>& buffer) {
    if (!pool) return;
    // The pieces are noted before Clear so that they can still be reached for detaching after it.
    pool->GetAll(buffer);
    pool->Clear(false);
    for (T* piece : buffer) piece->transform()->SetParent(nullptr, true);
    buffer.clear();
}

void GameManager::OnBegin() {
    for (int i = 0; i < 3 && i < static_cast<int>(atCubePanels.size()); ++i)
        if (cubePanel* p = atCubePanels[i].Get()) p->OnMoveUp();
    // The call holds a bare this pointer, so the manager must outlive the delay. Until it runs,
    // isGameOver blocks taps, so none is judged before the first red bridge is set up.
    CommonFunction::instance().DeleayToFunction([this] {
        isGameOver = false;
        OnInitFristBridge();
        interfacePanel::instance().OnShowText("GO!");
    }, 0.5f);
}

void GameManager::OnInitFristBridge() {
    if (atIndex + 1 >= static_cast<int>(atCubePanels.size())) return;
    cubePanel* current = atCubePanels[atIndex].Get();
    cubePanel* next = atCubePanels[atIndex + 1].Get();
    if (!current || !next) return;
    // A bridge left inside a collider when it went back to its pool never reported leaving it:
    // play starts from clean flags, so an old contact can never judge the first tap.
    isExact = false;
    isPerfect = false;
    targetCubePanel = nullptr;

    current->OnCloseCollide();
    const float R = Vectors::Distance(next->transform()->position(), current->transform()->position());
    Bridge* red = bridgeRedPool->Get();
    if (!red) return;
    atBridgeRed = red;
    // The bridge is shorter than the distance between the platform centres, while the ring takes
    // that distance whole: R = 11 gives a bridge of 7.7 and a ring of 11.
    red->Init((R - 1.f) * 0.77f, -1);
    Vector3 pos = current->transform()->position();
    red->transform()->SetPosition(pos);
    pos.y = 1.6f;
    red->transform()->SetPosition(pos);
    if (AnnulusQuad* ring = annulusQuadPool->Get()) {
        atAnnulusQuad = ring;
        ring->transform()->SetPosition(red->transform()->position());
        ring->InitAndBuild(R);
    }
}

void GameManager::Update() {
    // The last step may end just below zero: 0.01 less a frame of 0.016 leaves -0.006, which stays
    // until OnAnimalQueue adds to it.
    if (delayTime > 0.f) delayTime -= Time::deltaTime();
}

// -------------------------------------------------------------------------------------------------
// The tap

int GameManager::IndexOfTarget() const {
    Transform* target = targetCubePanel.Get();
    cubePanel* panel = target ? target->gameObject()->GetComponentInParent<cubePanel>(true) : nullptr;
    // The touched collider may sit on a child object, so the platform is sought up the hierarchy.
    // A platform that is not in atCubePanels also ends as -1, which the caller treats as a miss.
    if (!panel) return -1;
    for (size_t i = 0; i < atCubePanels.size(); ++i)
        if (atCubePanels[i].Get() == panel) return static_cast<int>(i);
    return -1;
}

void GameManager::OnCheckNextPanel() {
    if (isGameOver) return;
    // A contact with anything but a platform of this level cannot be a landing place.
    const int target = isExact && atBridgeRed ? IndexOfTarget() : -1;
    if (target < 0) {
        PlaySound(&SoundManager::peng);
        OnFail();
        return;
    }
    // A target of 0 or more means atBridgeRed was set when tested. OnHit relies on this and reads
    // the red bridge without a check of its own.
    OnHit(target);
}

void GameManager::OnHit(int targetIndex) {
    PhonePluginHelper::instance().OnVibrate(3, -1, 0);
    ++passCubeCount;
    // With 6 platforms and the success platform, the first landing gives 1/6. A landing that skips
    // a platform still counts as one.
    interfacePanel::instance().OnSetFillLevel(static_cast<float>(passCubeCount) / static_cast<float>(atCubePanels.size() - 1));
    // Cleared at once so that a second tap cannot reuse this contact.
    isExact = false;

    Bridge* red = atBridgeRed.Get();
    Bridge* laid = bridgePool->Get();
    if (laid) {
        // Length, place and angles are copied from the red bridge, so this must come before that
        // bridge goes back to its pool.
        laid->Init(red->myLength, 0);
        laid->transform()->SetPosition(red->transform()->position());
        laid->transform()->SetLocalEulerAngles(red->transform()->localEulerAngles());
    }

    ++combCount;
    if (combCount > maxCombCount) maxCombCount = combCount;
    // From combCount 3 on both ratings share one sound; below that the rating picks it.
    if (isPerfect) {
        ++perfectCount;
        PlaySound(combCount >= 3 ? &SoundManager::comb : &SoundManager::perfect);
    } else {
        ++goodCount;
        PlaySound(combCount < 3 ? &SoundManager::good : &SoundManager::comb);
    }

    if (textEffect* popup = textEffectPool->Get()) {
        const Vector2 at = CommonFunction::instance().OnGetWorldToUIPos(UIManager::instance().myCanvas.Get(),
                                                                       red->transform()->position() + Vector3{0.f, 8.f, 0.f});
        popup->OnShow(&*textEffectPool, at, isPerfect ? 1 : 0, combCount);
    }
    // The red bridge goes back to its pool inside the perfect zone, which never reports leaving:
    // the rating of this landing is taken, so the next one starts from a clean flag.
    isPerfect = false;

    // Without a laid bridge or its tail, these stay 0 and null, and the herd gets no new points.
    int added = 0;
    posPath* first = nullptr;
    if (laid && laid->tail()) first = OnCreatePathPos(laid->tail()->position(), laid->transform()->position(), added);

    // The red bridge must not be read after this. Returning it now also lets the pool hand the
    // same piece out again below. If no new one is made, the null reference turns the next tap
    // into a miss.
    Give(annulusQuadPool, atAnnulusQuad);
    Give(bridgeRedPool, atBridgeRed);
    atAnnulusQuad = nullptr;
    atBridgeRed = nullptr;

    const int old = atIndex;
    atIndex = targetIndex;
    // Both ends are included: landing on 4 from 2 closes 2, 3 and 4.
    for (int i = std::min(old, atIndex); i <= std::max(old, atIndex); ++i)
        if (cubePanel* p = atCubePanels[i].Get()) p->OnCloseCollide();
    // Every platform up to two ahead of the player stands risen: up to two ahead of the old place
    // rose before, so the rest rise now. One step raises just the platform two ahead; a landing
    // that skipped one also raises the platform right after the new place, which would otherwise
    // stay under water where the tip can never reach it. The success platform never rises so.
    const int count = static_cast<int>(atCubePanels.size());
    // Going from 2 to 3 raises only 5; going from 2 to 4 raises 5 and 6.
    for (int i = std::max(old + 3, atIndex + 1); i <= atIndex + 2 && i < count - 1; ++i)
        if (cubePanel* p = atCubePanels[i].Get()) p->OnMoveUp();

    // Runs before the animal on the reached platform is added to the waiting list, so that animal
    // can join at the next landing at the earliest.
    OnAnimalQueue(added);

    cubePanel* reached = atCubePanels[atIndex].Get();
    if (animals* waiting = reached ? reached->OnGetMyAnimals() : nullptr) {
        waiting->OnPlayPreAnimation();
        // This points into pathPos, where later landings push new points in front. OnAnimalQueue
        // looks up the index of an animal's point, so elements must keep their addresses as the
        // list grows.
        waiting->OnSetPathPos(first);
        preToFollowAnimals.emplace_back(waiting);
    }

    if (atIndex == count - 1) {
        OnSuccessAndMoveAnimal();
        return;
    }

    if (!laid || !laid->tail()) return;
    const float y = laid->transform()->localEulerAngles().y;
    const Vector3 tip = laid->tail()->position();
    // Measured from the tip, not the platform's centre, so the next bridge's length depends on
    // where the player landed. The index is in range because the last platform has returned above.
    const float R = Vectors::Distance(tip, atCubePanels[atIndex + 1]->transform()->position());
    if (Bridge* next = bridgeRedPool->Get()) {
        atBridgeRed = next;
        next->Init((R - 1.f) * 0.77f, y < 270.f ? -1 : 1);
        next->transform()->SetPosition(tip);
        next->transform()->SetPosition({tip.x, 1.6f, tip.z});
        // Half a turn points the new bridge back along the one just laid. A yaw of 200 becomes
        // 380, the same as 20, and passes -1 to Init above.
        next->transform()->SetLocalEulerAngles({0.f, y + 180.f, 0.f});
        if (AnnulusQuad* ring = annulusQuadPool->Get()) {
            atAnnulusQuad = ring;
            ring->transform()->SetPosition(next->transform()->position());
            ring->InitAndBuild(R);
        }
    }
    if (CameraController* camera = myCameraController.Get()) camera->Init(atCubePanels[atIndex]->transform());
}

void GameManager::OnFail() {
    PhonePluginHelper::instance().OnVibrate(5, -1, 0);
    isGameOver = true;
    if (CameraController* camera = myCameraController.Get())
        Tweens::ShakePosition(camera->transform(), 1.f, 0.5f, 20, 90.f, false, true)->SetEase(Ease::Linear);
    // The announcement takes the screen: a pop-up still up from a landing just before goes.
    if (textEffectPool) {
        textEffectPool->GetAll(m_PopupBuffer);
        for (textEffect* popup : m_PopupBuffer) popup->OnHide();
        m_PopupBuffer.clear();
    }
    interfacePanel::instance().OnShowText("OH NO!");
    if (Bridge* red = atBridgeRed.Get()) red->OnRandomForce();
    for (size_t i = 0; i < followAnimals.size(); ++i)
        if (animals* a = followAnimals[i].Get()) a->OnRandomForce(static_cast<float>(i) * 0.05f);
    CommonFunction::instance().DeleayToFunction([] { resultPanel::instance().OnShowResult(false); }, 2.f);
}

// -------------------------------------------------------------------------------------------------
// The herd

posPath* GameManager::OnCreatePathPos(Vector3 startPos, Vector3 endPos, int& pathCount) {
    // The fraction is dropped: a distance of 9 at the default spacing of 1.7 gives 5 points, 1.7
    // to 8.5 from startPos. A distance below one spacing gives none, and the spacing must not be
    // zero.
    const int c = static_cast<int>(Vectors::Distance(startPos, endPos) / animalInterval);
    pathCount = c;
    const Vector3 u = Vectors::Normalized(endPos - startPos);
    // Counts down because each point goes to the front: the point nearest startPos is pushed last
    // and ends at index 0.
    for (int n = c; n >= 1; --n) {
        posPath point;
        point.isUse = true;
        point.isTurn = n == 1;
        point.pos = startPos + u * animalInterval * static_cast<float>(n);
        pathPos.PushFront(point);
    }
    // Null only when the whole path is empty; if no point was added, this is the newest one from
    // an earlier landing.
    return pathPos.Count() > 0 ? &pathPos[0] : nullptr;
}

void GameManager::OnAnimalQueue(int addPosCount) {
    const int herd = static_cast<int>(followAnimals.size());
    for (int k = 0; k < pathPos.Count(); ++k) pathPos[k].isUse = k >= herd;

    for (int j = 0; j < herd; ++j) {
        animals* a = followAnimals[j].Get();
        if (!a) continue;
        for (int m = addPosCount; m >= 0; --m)
            if (j + m < pathPos.Count()) a->OnAddPosPathAndMove(pathPos[j + m].pos, j + m, 0.f, false);
    }
    if (herd > 0)
        if (animals* last = followAnimals.back().Get()) delayTime += static_cast<float>(last->OnGetPathCount()) * kSecondsPerPathPoint;

    size_t kept = 0;
    for (size_t w = 0; w < preToFollowAnimals.size(); ++w) {
        animals* a = preToFollowAnimals[w].Get();
        posPath* p = a ? a->OnGetPreEnterPosPath() : nullptr;
        if (a && (!p || !p->isUse)) {   // keeps waiting
            preToFollowAnimals[kept++] = preToFollowAnimals[w];
            continue;
        }
        if (!a) continue;
        a->transform()->SetParent(nullptr, true);
        const int members = static_cast<int>(followAnimals.size());
        for (int idx = pathPos.IndexOf(p) - 1; idx >= members; --idx)
            a->OnAddPosPathAndMove(pathPos[idx].pos, idx, delayTime, false);
        followAnimals.emplace_back(a);
        const int place = static_cast<int>(followAnimals.size()) - 1;
        if (place < pathPos.Count()) pathPos[place].isUse = false;
    }
    preToFollowAnimals.resize(kept);
}

// The final walk. Every herd animal walks the whole path to point 0 and on to its own spot on the
// success platform. Animals still waiting on a reached platform (their entry point never fell
// behind the herd's end) join it too, in platform order: each falls in behind the walker ahead
// once that one has gone one point past its entry point, and takes the next spot. Spots go in the
// platform's child order, the herd's leader first. The celebration starts when the last walker
// is on its spot.
void GameManager::OnSuccessAndMoveAnimal() {
    isGameOver = true;
    const int herd = static_cast<int>(followAnimals.size());
    for (const Ref<animals>& waiting : preToFollowAnimals)
        if (animals* a = waiting.Get()) {
            a->transform()->SetParent(nullptr, true);
            followAnimals.emplace_back(a);
        }
    preToFollowAnimals.clear();
    const int walkers = static_cast<int>(followAnimals.size());
    std::vector<Vector3>& spots = m_Spots;
    spots.clear();
    if (atSuccessPanel) atSuccessPanel->OnGetPosList(walkers, spots);
    if (CameraController* camera = myCameraController.Get(); camera && atSuccessPanel)
        camera->Init(atSuccessPanel->transform());

    m_FinalWalkers = 0;
    for (int j = 0; j < walkers; ++j)
        if (animals* a = followAnimals[j].Get()) {
            a->successAndEnd = Delegate<void()>(this, &GameManager::OnFinalWalkArrived);
            ++m_FinalWalkers;
        }
    // A win with no herd has no last arrival to wait for: the celebration starts at once.
    if (m_FinalWalkers == 0) {
        OnCameraSuccess();
        return;
    }
    for (int j = 0; j < herd; ++j) {
        animals* a = followAnimals[j].Get();
        if (!a) continue;
        for (int idx = std::min(a->OnGetPathIndex(), pathPos.Count() - 1); idx >= 0; --idx)
            a->OnAddPosPathAndMove(pathPos[idx].pos, idx, 0.f, false);
        a->OnAddPosPathAndMove(SpotOf(j, *a), 0, 0.f, true);
    }
    m_NextJoiner = herd;
    FollowOnce(herd > 0 ? followAnimals[herd - 1].Get() : nullptr, herd);
}

// Path points are walked from high indices to 0: a joining animal steps onto the point after its
// entry point, as it does when it joins in play.
int GameManager::FinalWalkEntry(const animals& a) const {
    return std::clamp(pathPos.IndexOf(a.OnGetPreEnterPosPath()) - 1, 0, std::max(pathPos.Count() - 1, 0));
}

// Once `ahead` stands one point past the joiner's entry point (with that many points and its spot
// still to walk), the joiner sets off; with no walker ahead, at once.
void GameManager::FollowOnce(animals* ahead, int joiner) {
    if (joiner >= static_cast<int>(followAnimals.size())) return;
    const animals* next = followAnimals[joiner].Get();
    const int past = next ? std::max(FinalWalkEntry(*next) - 1, 0) : 0;
    const Delegate<void()> go(this, &GameManager::OnJoinerMayGo);
    if (ahead) ahead->OnPointsLeft(past + 1, go);
    else OnJoinerMayGo();
}

void GameManager::OnJoinerMayGo() {
    const int joiner = m_NextJoiner++;
    if (joiner >= static_cast<int>(followAnimals.size())) return;
    animals* a = followAnimals[joiner].Get();
    if (a) {
        if (pathPos.Count() > 0)
            for (int idx = FinalWalkEntry(*a); idx >= 0; --idx) a->OnAddPosPathAndMove(pathPos[idx].pos, idx, 0.f, false);
        a->OnAddPosPathAndMove(SpotOf(joiner, *a), 0, 0.f, true);
    }
    FollowOnce(a, joiner + 1);
}

// A platform with fewer places than the walkers lets the rest crowd onto its last place.
Vector3 GameManager::SpotOf(int place, const animals& a) const {
    if (!m_Spots.empty()) return m_Spots[std::min(static_cast<size_t>(place), m_Spots.size() - 1)];
    return pathPos.Count() > 0 ? pathPos[0].pos : a.transform()->position();
}

void GameManager::OnFinalWalkArrived() {
    if (m_FinalWalkers > 0 && --m_FinalWalkers == 0) OnCameraSuccess();
}

void GameManager::OnCameraSuccess() {
    if (CameraController* camera = myCameraController.Get()) camera->OnSetValue({0.f, 6.f, 2.f}, 45, 0, 60);
    // The laid bridges are taken back only here, since the herd walks along them until its last
    // arrival.
    if (bridgePool) bridgePool->Clear(false);
    if (atSuccessPanel) atSuccessPanel->OnExplosion();
    CommonFunction::instance().DeleayToFunction([] { resultPanel::instance().OnShowResult(true); }, 3.f);
}

}  // namespace Game
