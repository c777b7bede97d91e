// The controller of play. It owns the eight pools every piece of a level comes from, lays out a
// level of platforms zig-zagging forward through the water with scenery and waiting animals,
// judges each tap, builds the herd's path along the laid bridges and walks the herd on it.
// Other screens read the counters and the level; the bridges' trigger contacts write the flags.
#pragma once

#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectPool.h"
#include "game/play/AnnulusQuad.h"
#include "game/play/Bridge.h"
#include "game/play/animals.h"
#include "game/play/cubePanel.h"
#include "game/play/plants.h"
#include "game/play/posPath.h"
#include "game/play/rocks.h"
#include "game/screens/textEffect.h"
#include "platform/math/Vector.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {
class Material;
}

namespace Game {

class CameraController;
class successPanel;

class GameManager : public Framework::MonoSingleton<GameManager> {
public:
    using posPath = Game::posPath;

    // --- Pools (made by OnInitObjectPool) ------------------------------------------------------
    std::optional<Framework::ObjectPool<cubePanel>> cubePanelPool;
    std::optional<Framework::ObjectPool<Bridge>> bridgePool;          // laid-down bridges
    std::optional<Framework::ObjectPool<Bridge>> bridgeRedPool;       // turning red bridges
    std::optional<Framework::ObjectPool<AnnulusQuad>> annulusQuadPool;
    std::optional<Framework::ObjectPool<rocks>> rocksPool;
    std::optional<Framework::ObjectPool<plants>> plantsPool;
    std::optional<Framework::ObjectPool<textEffect>> textEffectPool;  // under the UI canvas
    std::optional<Framework::ObjectPool<animals>> animalsPool;

    // --- The level -----------------------------------------------------------------------------
    std::vector<Engine::Ref<cubePanel>> atCubePanels;                 // in path order; the success platform last
    std::vector<std::shared_ptr<Engine::Material>> rockMaterial;      // "rocks/0" .. "rocks/2"
    Engine::Ref<Bridge> atBridgeRed;                                  // turning at the current platform
    Engine::Ref<AnnulusQuad> atAnnulusQuad;                           // its ring
    Engine::Ref<CameraController> myCameraController;
    posPathList pathPos;                                              // herd path, newest first
    std::vector<Engine::Ref<animals>> followAnimals;                  // the herd, in walking order
    std::vector<Engine::Ref<animals>> preToFollowAnimals;             // reached, waiting to join
    Engine::Ref<successPanel> atSuccessPanel;
    float animalInterval = 1.7f;                                      // spacing of path points

    // --- Counters and flags ---------------------------------------------------------------------
    int passCubeCount = 0;                     // platforms passed (progress bar)
    int combCount = -1;                        // current run of hits minus one
    int maxCombCount = 0;
    int goodCount = 0;
    int perfectCount = 0;
    bool isPerfect = false;                    // the red bridge's tip is in the perfect zone
    bool isExact = false;                      // the red bridge's tip is on the next platform
    Engine::Ref<Engine::Transform> targetCubePanel;   // the platform collider the tip touches
    bool isGameOver = true;                    // taps are ignored while true
    int atIndex = 0;                           // the platform the player stands on
    int atLevel = 1;                           // 1-based; the preference "atLevel"
    int minSize = 5;                           // platform width, inclusive
    int maxSize = 8;                           // exclusive bound; the first platform's width
    float maxDisY = 8.f;                       // base bound of the forward step
    float minDisX = 4.f;                       // bounds of the sideways step
    float maxDisX = 7.f;
    float delayTime = 0.f;                     // herd start delay, counted down each frame

    // --- Set-up and levels ------------------------------------------------------------------------
    void OnInit();
    void OnInitObjectPool();
    void OnCreateLevel();
    void OnClearAllObjectPool();
    void OnBegin();                            // the first platforms rise; play starts 0.5 s later
    void OnInitFristBridge();

    // --- The tap ----------------------------------------------------------------------------------
    void OnCheckNextPanel();
    void OnFail();

    // --- The herd ---------------------------------------------------------------------------------
    posPath* OnCreatePathPos(Engine::Vector3 startPos, Engine::Vector3 endPos, int& pathCount);
    void OnAnimalQueue(int addPosCount);
    void OnSuccessAndMoveAnimal();
    void OnCameraSuccess();

    // Capacities reserved at set-up: enough for the largest level.
    static constexpr int kMaxAnimals = 64;
    static constexpr int kMaxPathPoints = 1024;
    static constexpr size_t kSpareDelayedCalls = 16;   // delayed calls beside the herd's, made with the level
    static constexpr size_t kSparePopups = 8;          // score pop-ups up at once (one lives 0.7 s)
    // Seconds an animal joining in play waits for each point queued on the herd's last animal.
    static constexpr float kSecondsPerPathPoint = 0.08f;

    // Template path of each pool, in the order the pools are made.
    static constexpr std::string_view kTemplates[] = {"cubePanel", "bridge", "bridgered", "annulusQuad",
                                                      "rocks",     "plants", "animals",   "textEffect"};

protected:
    void Update() override;

private:
    void OnHit(int targetIndex);
    int FinalWalkEntry(const animals& a) const;   // the path point a waiting animal steps onto
    void FollowOnce(animals* ahead, int joiner);   // followAnimals[joiner] starts once `ahead` has passed its entry
    void OnJoinerMayGo();                      // the next waiting animal falls in behind the final walk
    Engine::Vector3 SpotOf(int place, const animals& a) const;
    void OnFinalWalkArrived();                 // one walker is on its spot; the last starts the celebration
    int IndexOfTarget() const;                 // atCubePanels index of targetCubePanel's platform, -1 if none
    template <class T> void ClearAndDetach(std::optional<Framework::ObjectPool<T>>& pool, std::vector<T*>& buffer);
    std::vector<plants*> m_PlantsBuffer;        // reused by ClearAndDetach
    std::vector<animals*> m_AnimalsBuffer;
    std::vector<textEffect*> m_PopupBuffer;     // reused by OnFail
    std::vector<Engine::Vector3> m_Spots;       // the herd's places on the success platform, reused
    int m_FinalWalkers = 0;                     // animals of the final walk not yet on their spot
    int m_NextJoiner = 0;                       // followAnimals index of the next to fall in behind it
};

}  // namespace Game
