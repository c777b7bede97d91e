/*
 * Sets up a small playable scene in BuildShowcase: floor, obstacles, walking character, orbit
 * camera, UI root and a first panel. What depends on downloaded bundles is left to a
 * ShowcaseDirector component, whose coroutine waits for the fetch, then registers the data table
 * and the effects, fills the first panel and opens a second one. The first panel therefore has to
 * be open before the coroutine gets that far. The director also holds the overlay, the input
 * script and the optional connection, which it greets while connected. ParseLevels turns the
 * table's text into the rows the first panel lists.
 */
#include "app/Showcase.h"

#include "app/AssetFolder.h"
#include "app/DebugOverlay.h"
#include "app/InputScript.h"
#include "framework/content/BundleSetFetch.h"
#include "framework/content/DataObject.h"
#include "framework/content/DataSystem.h"
#include "framework/content/DownloadSystem.h"
#include "framework/content/EffectSystem.h"
#include "framework/content/SoundSystem.h"
#include "framework/core/EventSystem.h"
#include "framework/network/NetworkMessage.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/NetworkSystem.h"
#include "framework/ui/UIDynamicPanel.h"
#include "framework/ui/UIScrollPage.h"
#include "framework/ui/UISystem.h"
#include "game/play/CameraController.h"
#include "game/play/PlayerController.h"
#include "game/services/Config.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

#include <memory>
#include <sstream>
#include <vector>

namespace App {

using namespace Engine;
using namespace Framework;

namespace {

constexpr const char* kManifest = "Linux";   // the manifest bundle at the top of the bundle folder
constexpr int64_t kVersion = 1;

// --- The data table: levels.csv of data/levels.bundle (id,name,platforms) ----------------------
class LevelRow : public DataObject {
public:
    LevelRow(int32_t id, std::string name, int32_t platforms) : id(id), name(std::move(name)), platforms(platforms) {}
    // An unknown key gives a default Value instead of an error, so a misspelt column name passes
    // unnoticed here.
    Value Get(const std::string& key) const override {
        if (key == "id") return Value(id);
        if (key == "name") return Value(name);
        if (key == "platforms") return Value(platforms);
        return {};
    }
    int32_t id;
    std::string name;
    int32_t platforms;
};

// The first line is dropped whatever it holds. A row with fewer than three fields, such as
// "4,Hill", is skipped silently, while "x,Hill,6" makes stoi throw and is logged. Names can't
// contain commas: "1,A,B,6" puts "B,6" in the last field, which stoi rejects. stoi stops at the
// first character that is not a digit, so a carriage return after the last number does no harm.
DataSystem::DataArray ParseLevels(const std::string& text) {
    DataSystem::DataArray rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);   // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, name, platforms;
        if (!std::getline(fields, id, ',') || !std::getline(fields, name, ',') || !std::getline(fields, platforms)) continue;
        try {
            rows.push_back(std::make_shared<LevelRow>(std::stoi(id), name, std::stoi(platforms)));
        } catch (const std::exception&) {
            Debug::LogWarning("levels.csv: a row that is not id,name,platforms is left out: " + line);
        }
    }
    return rows;
}

// --- Panels ------------------------------------------------------------------------------------
class EntryPanel : public UIPanel {
public:
    void Show(const std::string& text) {
        // A template without a "text" child component leaves the entry as it is.
        if (Text* label = GetComponent<Text>("text")) label->SetText(text);
    }
};

// The resource-folder panel: a list filled from the data table and a page view of cards.
class HudPanel : public UIPanel {
public:
    void OnInit() override {
        // Taken before the early return below, so a panel without "cards" can still show its list;
        // m_Pages then stays null, which OnUpdate allows for.
        m_List = GetDynamicPanel<EntryPanel>("showcase/entry", "list", false);
        Transform* cards = GetChild("cards");
        if (!cards) return;
        // The page view's toggles: a group under the cards and a template toggle it copies.
        RectTransform* dots = DefaultControls::CreateUIObject("dots", cards, {200.f, 40.f});
        dots->SetAnchoredPosition({0.f, -150.f});
        dots->gameObject()->AddComponent<ToggleGroup>();
        Toggle* dot = DefaultControls::CreateToggle(cards, "dot", "", {36.f, 36.f});
        // The template is switched off so that it doesn't show as a page toggle of its own.
        dot->gameObject()->SetActive(false);
        m_Pages = cards->gameObject()->AddComponent<UIScrollPage>();
        m_Pages->SetContent(static_cast<RectTransform*>(cards->Find("content")));
        m_Pages->vertical = false;
        m_Pages->elasticity = 0.15f;
    }
    void OnUpdate() override {
        UIPanel::OnUpdate();
        // The toggles sit side by side, whatever their number.
        const auto& toggles = m_Pages ? m_Pages->toggles() : std::vector<Toggle*>{};
        // Centres the row on x = 0 with 44 units between neighbours: three toggles land at -44, 0
        // and 44, two at -22 and 22. Index and count become floats before the subtraction, because
        // size_t would wrap around for the toggles left of the middle.
        for (size_t i = 0; i < toggles.size(); ++i)
            static_cast<RectTransform*>(toggles[i]->transform())
                ->SetAnchoredPosition({(static_cast<float>(i) - (static_cast<float>(toggles.size()) - 1.f) / 2.f) * 44.f, 0.f});
    }
    // Rows must come from ParseLevels, since the cast to LevelRow is unchecked. Entries are placed
    // downward at y = -8, -70, -132 and so on. Nothing is cleared first and y starts at the top
    // again, so this is meant to be called once per panel.
    void Fill(const DataSystem::DataArray& rows) {
        if (!m_List) return;
        float y = -8.f;
        for (const auto& row : rows) {
            const auto* level = static_cast<const LevelRow*>(row.get());
            auto* entry = static_cast<EntryPanel*>(m_List->Add());
            entry->Show(std::to_string(level->id) + " " + level->name + ", " + std::to_string(level->platforms) + " platforms");
            if (auto* rect = entry->transform()) rect->SetAnchoredPosition({0.f, y});
            y -= 62.f;
        }
    }

private:
    UIDynamicPanel* m_List = nullptr;
    UIScrollPage* m_Pages = nullptr;
};

// The asset-bundle panel: its button sets off the bundle's effect over the character, with a click.
class InfoPanel : public UIPanel {
public:
    // Set by the director's open callback, not in OnInit, and read only when the button is
    // pressed.
    Ref<Transform> player;
    void OnInit() override {
        if (Button* boom = GetComponent<Button>("boom")) boom->onClick += Delegate<void()>(this, &InfoPanel::Boom);
    }
    // The effect is moved two units above the character's position. If the character is gone it
    // stays where Play put it, and the click sounds whether or not an effect was obtained.
    void Boom() {
        if (EffectObject* effect = EffectSystem::Play("boom"))
            if (Transform* at = player.Get()) effect->transform()->SetPosition(at->position() + Vector3(0.f, 2.f, 0.f));
        SoundSystem::PlayOneShot("sounds/click.bundle");   // its player goes back by itself; Play's would be ours to stop
    }
};

// --- The connection's one message: a greeting every two seconds, which the server may answer --
class Hello : public NetworkMessage {
public:
    // The same number registers the message kind, fetches a message to send and names the event on
    // which answers are heard, so those uses must stay in step.
    static constexpr int16_t kId = 1;
protected:
    void OnEncode() override {
        // Emptied first, so that encoding the same message again doesn't append a second greeting.
        buffer().Clear();
        buffer().Push(Value(std::string("showcase")));
    }
    // An answer's contents are ignored; only its arrival matters to the listener in BuildShowcase.
    void OnDecode() override {}
};

// --- The application's start: downloads, then the bundle-backed parts -------------------------
class ShowcaseDirector : public Behaviour {
public:
    // BuildShowcase assigns these public fields after AddComponent has returned, so code that runs
    // inside AddComponent would still find them empty.
    ShowcaseOptions options;
    Ref<Transform> player;
    std::unique_ptr<DebugOverlay> overlay;
    std::unique_ptr<InputScript> script;

protected:
    void Start() override { StartCoroutine(Run()); }
    void LateUpdate() override {
        if (script) script->Tick();
    }
    // Time counts only while connected, and a dropped link leaves the counter where it stood. The
    // counter returns to zero rather than keeping the excess, so the gap is two seconds rounded up
    // to a whole frame: with frames of 0.75 s a greeting goes out at 2.25 s.
    void Update() override {
        if (!connection || !connection->isConnected()) return;
        m_SinceHello += Time::deltaTime();
        if (m_SinceHello < 2.f) return;
        m_SinceHello = 0.f;
        connection->Send(connection->GetMessage(Hello::kId));   // a fresh message of the registered kind
    }

public:
    // Stays null when no server was asked for or none could be added; Update checks for that.
    NetworkSystem::ServerPtr connection;

private:
    float m_SinceHello = 2.f;   // the first greeting goes at once

private:
    // The cache path is set before the fetch that fills the cache, and the bundle-backed systems
    // start only after the fetch has succeeded. On an error the coroutine ends early: the scene
    // stays playable, but the list remains empty and the info panel is never opened.
    Coroutine Run() {
        DownloadSystem::Init(Game::Config::PATH_CACHE());
        const std::string url = options.assetUrl.empty() ? DefaultShowcaseAssetUrl() : options.assetUrl;
        // Held in the coroutine's own frame, so it outlives the wait and its error and bundles can
        // be read afterwards.
        auto fetch = BundleSetFetch::Start(url, kManifest, kVersion);   // into the cache, then opened
        co_await *fetch;
        if (!fetch->error().empty()) co_return;   // logged by the fetch
        Debug::Log("showcase: " + std::to_string(fetch->bundles().size()) + " bundles in the cache from " + url);

        DataSystem::Init("data/levels.bundle", &ParseLevels);
        EffectSystem::Init("fx/boom.bundle");
        // Needs the table registered by DataSystem::Init just above. The panel is looked up by the
        // path BuildShowcase opened it with; if it isn't there, filling is skipped.
        if (auto* hud = static_cast<HudPanel*>(UISystem::Get("showcase/hud"))) hud->Fill(DataSystem::GetAllDatas("levels"));
        // The panel arrives through the callback, possibly after this coroutine has ended. The
        // callback captures the director itself, which must therefore still exist by then.
        UISystem::OpenAsync<InfoPanel>("ui/info.bundle", UISystem::OpenCallback([this](UIPanel* panel) {
            if (auto* info = static_cast<InfoPanel*>(panel)) {
                info->player = player;
                Debug::Log("showcase: opened the panel of ui/info.bundle");
            }
        }));
    }
};

// A material of one colour for the scene's primitives.
GameObject* Piece(PrimitiveType type, const char* name, Color color, Vector3 position, Vector3 scale) {
    // Adds no collider; callers attach the one that fits the shape to the returned object.
    GameObject* go = Primitives::CreatePrimitive(type);
    go->SetName(name);
    go->transform()->SetPosition(position);
    go->transform()->SetLocalScale(scale);
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(color, Shading::Lit, name));
    return go;
}

}  // namespace

// An installed bundle folder found from the program's path comes first; the folder fixed at build
// time is used only when that search returns an empty string.
std::string DefaultShowcaseAssetUrl() {
    const std::string installed = InstalledFolder(ProgramPath(), "showcase-bundles/Linux");
    return "file://" + (installed.empty() ? std::string(BH_SHOWCASE_BUNDLES) : installed);
}

// The engine's host must already exist, as it does in both program loops, which construct theirs
// before building the scene.
void BuildShowcase(const ShowcaseOptions& options) {
    // --- Look, sun ------------------------------------------------------------------------------
    auto& look = RenderSettings::current();
    look.ambientLight = Color(0.45f, 0.5f, 0.6f);
    GameObject* sun = GameObject::Create("Directional Light");
    Light* light = sun->AddComponent<Light>();
    light->intensity = 0.95f;
    sun->transform()->SetRotation(Quaternions::Euler(50.f, 30.f, 0.f));

    // --- Floor, obstacles, the character and the marker --------------------------------------------
    Piece(PrimitiveType::Cube, "floor", Color(0.55f, 0.75f, 0.45f), {0.f, -0.5f, 0.f}, {30.f, 1.f, 30.f})->AddComponent<BoxCollider>();
    // A height of 0.75 is half the 1.5 edge, so the cubes rest on the floor, whose own centre at
    // -0.5 and thickness of 1 put its top at y = 0.
    const Vector3 obstacles[] = {{4.f, 0.75f, 5.f}, {-5.f, 0.75f, 3.f}, {2.f, 0.75f, -6.f}, {-3.f, 0.75f, -4.f}, {7.f, 0.75f, -2.f}};
    for (const Vector3& at : obstacles)
        Piece(PrimitiveType::Cube, "obstacle", Color(0.75f, 0.55f, 0.4f), at, {1.5f, 1.5f, 1.5f})->AddComponent<BoxCollider>();
    GameObject* character = Piece(PrimitiveType::Capsule, "character", Color(0.95f, 0.3f, 0.25f), {0.f, 1.f, 0.f}, {1.f, 1.f, 1.f});
    character->AddComponent<CapsuleCollider>();
    Rigidbody* body = character->AddComponent<Rigidbody>();
    body->SetAngularDrag(1000.f);               // it walks upright
    // A spin limit of zero keeps bumps against the obstacles from tipping the capsule over.
    body->SetMaxAngularVelocity(0.f);
    character->AddComponent<Game::PlayerController>();
    GameObject* marker = Piece(PrimitiveType::Cone, "marker", Color(0.3f, 0.5f, 0.95f), {-6.f, 1.f, 7.f}, {1.f, 2.f, 1.f});
    marker->AddComponent<Game::testRotate>()->targetTransform = character->transform();
    GameObject::Create("environment")->AddComponent<Game::Test>();

    // --- The orbit camera, following the character -----------------------------------------------
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>()->farClipPlane = 300.f;
    cameraObject->transform()->SetPosition({0.f, 8.f, -10.f});
    auto* orbit = cameraObject->AddComponent<Game::CameraController>();
    orbit->RotationSpeed = 40;
    orbit->LiftingSpeed = 40;
    orbit->DistancingSpeed = 30;
    orbit->Init(character->transform());
    orbit->OnSetValue({0.f, 1.f, 0.f}, 40, 0, 45);

    // --- The UI root and the resource-folder panel -------------------------------------------------
    Canvas* canvas = DefaultControls::CreateCanvas("UI", {540.f, 960.f});
    DefaultControls::CreateEventSystem();
    canvas->gameObject()->AddComponent<UISystem>();
    UISystem::Init(RenderMode::ScreenSpaceOverlay, nullptr, CanvasScaler::ScaleMode::ScaleWithScreenSize, {540.f, 960.f});
    // Opened before the director exists, so its coroutine can find the panel; the list stays empty
    // until the download is done.
    UISystem::Open<HudPanel>("showcase/hud", false);

    // --- Bundles, connection, overlay --------------------------------------------------------------
    auto* director = GameObject::Create("Showcase")->AddComponent<ShowcaseDirector>();
    director->options = options;
    director->player = character->transform();
    director->overlay = std::make_unique<DebugOverlay>();
    if (!options.script.empty()) director->script = std::make_unique<InputScript>(InputScript::Load(options.script));
    if (options.server) {
        auto server = NetworkSystem::Add("showcase", 1 << 16, 1.f);
        if (server) {
            // The message kind, the answer listener and the connect handler are put in place
            // before Connect, so no early result or answer goes unheard.
            server->Register<Hello>(Hello::kId, "Hello");
            // The server's answers: counted by the connection; the application only hears them.
            // The first answer is said once, so a run shows that the link carries both ways.
            Framework::EventSystem::Register(Hello::kId, Framework::EventSystem::Callback([](const std::any&) {
                static bool answered = false;
                if (!answered) Debug::Log("showcase: the message server answered");
                answered = true;
            }));
            server->onConnect += Engine::Event<bool, const std::string&>::Handler([](bool ok, const std::string& why) {
                if (ok) Debug::Log("showcase: connected to the message server");
                else Debug::LogWarning("showcase: no connection to the message server: " + why);
            });
            server->Connect(options.server->host, options.server->port, options.server->ipv6);
            // Handing the connection over starts nothing by itself: the director's Update sends
            // its first greeting once the link reports that it is connected.
            director->connection = server;
        }
    }
}

}  // namespace App
