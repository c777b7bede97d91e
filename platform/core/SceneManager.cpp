/*
 * Keeps the loaded scenes, a keep-alive scene and a template store in one lazily built state, and
 * replaces the loaded ones on request. LoadScene and LoadSceneAsync only queue a request;
 * ProcessPendingLoads takes the queue in order and passes each build index to Activate, which
 * destroys the old scenes, fills the new one and raises sceneLoaded. Scene pointers handed out for
 * loaded scenes therefore die at the next activation, while those to the keep-alive scene and the
 * store stay valid, even across Reset.
 */
#include "platform/core/SceneManager.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

// --- Scene -----------------------------------------------------------------------------------

Scene::~Scene() { DestroyAll(); }

void Scene::AddRoot(GameObject* go, int index) {
    if (index < 0 || index >= static_cast<int>(m_Roots.size())) m_Roots.push_back(go);
    else m_Roots.insert(m_Roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(m_Roots.begin(), m_Roots.end(), go);
    if (it != m_Roots.end()) m_Roots.erase(it);
}

// The loop relies on DestroyImmediate taking the object out of m_Roots; it reads the front afresh
// each time because the list changes under it.
void Scene::DestroyAll() {
    while (!m_Roots.empty()) Object::DestroyImmediate(m_Roots.front());
    m_Loaded = false;
}

// --- SceneManager ----------------------------------------------------------------------------

namespace {
struct PendingLoad {
    int buildIndex;
    std::shared_ptr<AsyncOperation> operation;   // empty for LoadScene
};

struct SceneState {
    std::vector<SceneManager::BuildEntry> build;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> keepAlive;
    std::unique_ptr<Scene> store;
    Scene* active = nullptr;
    std::vector<PendingLoad> pending;
    Event<Scene*> sceneLoaded;

    SceneState() { Fresh(); }
    // Makes the untitled scene active and creates the two lasting scenes only when absent, so a
    // later call leaves pointers to them intact.
    void Fresh() {
        loaded.clear();
        loaded.push_back(std::make_unique<Scene>("Untitled", -1));
        active = loaded.front().get();
        if (!keepAlive) keepAlive = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        if (!store) {
            store = std::make_unique<Scene>("Templates", -1, true);
        }
    }
};

SceneState& Scenes() {
    static SceneState s;
    return s;
}

int CheckedIndex(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(Scenes().build.size()))
        throw std::out_of_range("scene build index " + std::to_string(buildIndex) + " is not in the scene list (" +
                                std::to_string(Scenes().build.size()) + " scenes)");
    return buildIndex;
}

int IndexOfName(std::string_view name) {
    const int i = SceneManager::BuildIndexOf(name);
    if (i < 0) throw std::invalid_argument("scene \"" + std::string(name) + "\" is not in the scene list");
    return i;
}

void Activate(int buildIndex) {
    SceneState& s = Scenes();
    // Unload every loaded scene; objects kept alive sit in their own scene and stay.
    std::vector<std::unique_ptr<Scene>> old = std::move(s.loaded);
    s.loaded.clear();
    // This refers into the build list, so populate must not replace that list while it runs.
    const auto& entry = s.build[static_cast<size_t>(buildIndex)];
    s.loaded.push_back(std::make_unique<Scene>(entry.name, buildIndex));
    s.active = s.loaded.back().get();
    // The old scenes go only now, so code that runs while their objects are destroyed already
    // finds the new scene active.
    old.clear();
    if (entry.populate) {
        // A failed populate is logged, not passed on: the scene stays active with whatever was
        // added before the exception, and sceneLoaded still fires.
        try {
            entry.populate(*s.active);
        } catch (const std::exception& e) {
            Debug::LogError("loading scene \"" + entry.name + "\" failed: " + e.what());
        }
    }
    s.sceneLoaded.Invoke(s.active);
}
}  // namespace

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) { Scenes().build = std::move(entries); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Scenes().build.size()); }

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& b = Scenes().build;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::LoadScene(int buildIndex) { Scenes().pending.push_back({CheckedIndex(buildIndex), nullptr}); }
void SceneManager::LoadScene(std::string_view name) { LoadScene(IndexOfName(name)); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    Scenes().pending.push_back({CheckedIndex(buildIndex), op});
    return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) { return LoadSceneAsync(IndexOfName(name)); }

void SceneManager::ProcessPendingLoads() {
    SceneState& s = Scenes();
    // Requests run strictly in order, so an asynchronous load that is waiting also holds back the
    // loads queued behind it. One that starts below 0.9 needs at least two calls: the first raises
    // its progress, a later one activates it.
    while (!s.pending.empty()) {
        PendingLoad& load = s.pending.front();
        if (load.operation) {
            // The first frame reads the scene (progress 0.9); activation waits until allowed.
            if (load.operation->progress() < 0.9f) { load.operation->SetProgress(0.9f); return; }
            if (!load.operation->allowSceneActivation) return;
        }
        // The request leaves the queue before activation because populate may queue further loads,
        // which can reallocate the vector and leave the reference dangling. Such loads are picked
        // up by this same loop.
        PendingLoad done = std::move(load);
        s.pending.erase(s.pending.begin());
        Activate(done.buildIndex);
        if (done.operation) done.operation->Finish();
    }
}

Scene* SceneManager::GetActiveScene() { return Scenes().active; }
Scene* SceneManager::dontDestroyOnLoadScene() { return Scenes().keepAlive.get(); }
Scene* SceneManager::templateStore() { return Scenes().store.get(); }
int SceneManager::sceneCount() { return static_cast<int>(Scenes().loaded.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    if (index < 0 || index >= sceneCount()) throw std::out_of_range("scene index " + std::to_string(index));
    return Scenes().loaded[static_cast<size_t>(index)].get();
}

void SceneManager::MoveToScene(GameObject* go, Scene* scene) {
    if (!go || !scene) return;
    // A child is first made a root with its world pose kept, since scenes list only roots. This
    // happens even when the object is already in the target scene.
    if (go->transform()->parent()) go->transform()->SetParent(nullptr, true);
    if (go->scene() == scene) return;
    if (go->scene()) go->scene()->RemoveRoot(go);
    scene->AddRoot(go);
    go->SetScene(scene);
    go->UpdateActiveInHierarchy();
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Moves the topmost ancestor, so calling this on a child keeps its whole hierarchy alive.
    MoveToScene(go->transform()->root()->gameObject(), Scenes().keepAlive.get());
}

Event<Scene*>& SceneManager::sceneLoaded() { return Scenes().sceneLoaded; }

void SceneManager::ForEachObject(const std::function<bool(GameObject*)>& visit) {
    SceneState& s = Scenes();
    for (size_t i = 0; i < s.loaded.size(); ++i)
        if (!s.loaded[i]->ForEachObject(visit)) return;
    s.keepAlive->ForEachObject(visit);
}

// Empties the two lasting scenes without replacing them. The build list and the sceneLoaded
// subscribers are left as they were.
void SceneManager::Reset() {
    SceneState& s = Scenes();
    s.pending.clear();
    s.loaded.clear();
    s.keepAlive->DestroyAll();
    s.store->DestroyAll();
    s.Fresh();
}

}  // namespace Engine
