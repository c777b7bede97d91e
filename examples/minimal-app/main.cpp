// minimal-app: an application on the Bridge Herd framework and nothing else. It downloads a bundle
// set into the cache, opens a panel from the bundle's template, lists the rows of the bundle's
// data table in it, and greets a message server once, showing its answer.
//
//   minimal-app ASSET_URL [HOST:PORT] [--window] [--data-dir DIR]
//     ASSET_URL  the folder that holds the manifest bundle "minimal" (bundle-serve serves one)
//     HOST:PORT  a message server (netserver --rule 1 echoes the greeting back)
// Headless (the default), it stops once the list is shown and the answer has come (or after a
// minute, failing); with --window it runs until the window closes.
#include "framework/content/BundleSetFetch.h"
#include "framework/content/ContentModule.h"
#include "framework/content/DataObject.h"
#include "framework/content/DataSystem.h"
#include "framework/content/DownloadSystem.h"
#include "framework/core/Core.h"
#include "framework/core/EventSystem.h"
#include "framework/network/NetworkModule.h"
#include "framework/network/NetworkSystem.h"
#include "framework/ui/PanelsModule.h"
#include "framework/ui/UISystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Text.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Framework;

namespace {

constexpr const char* kManifest = "minimal";   // the manifest bundle, at the top of ASSET_URL
constexpr int64_t kVersion = 1;                // a new version downloads the set again
constexpr int16_t kHello = 1;

// --- The data table: fruit.csv of data/fruit.bundle ("name,price" lines after a header) --------
class Fruit : public DataObject {
public:
    Fruit(std::string name, int32_t price) : name(std::move(name)), price(price) {}
    Value Get(const std::string& key) const override {
        if (key == "name") return Value(name);
        if (key == "price") return Value(price);
        return {};
    }
    std::string name;
    int32_t price;
};

DataSystem::DataArray ParseFruit(const std::string& text) {
    DataSystem::DataArray rows;
    std::istringstream lines(text);
    std::string line, name, price;
    std::getline(lines, line);   // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (std::getline(fields, name, ',') && std::getline(fields, price) && !price.empty())
            rows.push_back(std::make_shared<Fruit>(name, std::atoi(price.c_str())));
    }
    return rows;
}

// --- The panel: ui/list.bundle's template, a title and a text of rows --------------------------
class ListPanel : public UIPanel {
public:
    void Show(const std::string& text) {
        if (auto* rows = GetComponent<Engine::Text>("rows")) rows->SetText(text);
    }
};

// --- The one message: a greeting, which the server echoes --------------------------------------
class Hello : public NetworkMessage {
public:
    std::string text = "hello from minimal-app";

protected:
    void OnEncode() override {
        buffer().Clear();
        buffer().Push(Value(text));
    }
    void OnDecode() override { text = buffer().Pop(ValueKind::String).ToString(); }
};

struct App {
    ListPanel* panel = nullptr;
    std::string list, answer;
    bool listed = false, answered = false;

    void Refresh() {
        if (panel) panel->Show(list + "\n\nserver: " + (answer.empty() ? "(no answer yet)" : answer));
    }

    // The bundle set into the cache (the manifest bundle, then every bundle it names), then opened.
    Engine::Coroutine Fetch(std::string url) {
        auto fetch = BundleSetFetch::Start(url, kManifest, kVersion);
        co_await *fetch;
        if (fetch->error().empty()) Show();   // else the fetch has logged what went wrong
    }

    void Show() {
        panel = UISystem::Open<ListPanel>("ui/list.bundle");
        DataSystem::Init("data/fruit.bundle", &ParseFruit);
        for (const auto& row : DataSystem::GetAllDatas("fruit")) {
            const auto& fruit = static_cast<const Fruit&>(*row);
            list += fruit.name + " ... " + std::to_string(fruit.price) + "\n";
        }
        listed = panel && !list.empty();
        Refresh();
    }

    void Connect(const std::string& address) {
        const size_t colon = address.rfind(':');
        auto server = NetworkSystem::Add("example", 64 * 1024, 5.f);
        server->Register<Hello>(kHello, "Hello");
        // Every received message is also broadcast through the EventSystem by its identifier, and
        // one without an entry there logs an error even when onReceive took it: register it empty.
        EventSystem::Register(kHello, EventSystem::Callback([](const std::any&) {}));
        server->onReceive += Engine::Event<const NetworkServer::MessagePtr&>::Handler([this](const NetworkServer::MessagePtr& m) {
            answer = static_cast<const Hello&>(*m).text;
            answered = true;
            Refresh();
        });
        const std::weak_ptr<NetworkServer> weak = server;   // the connection keeps its listeners: no cycle
        server->onConnect += Engine::Event<bool, const std::string&>::Handler([weak](bool ok, const std::string& why) {
            if (const auto self = weak.lock(); self && ok) self->Send(self->GetMessage(kHello));
            else if (!ok) Engine::Debug::LogError("minimal-app: no message server: " + why);
        });
        server->Connect(address.substr(0, colon), std::atoi(address.c_str() + colon + 1), false);
    }
};

void BuildUI() {
    Engine::Canvas* canvas = Engine::DefaultControls::CreateCanvas("UI", {540.f, 960.f});
    Engine::DefaultControls::CreateEventSystem();
    canvas->gameObject()->AddComponent<UISystem>();
    UISystem::Init(Engine::RenderMode::ScreenSpaceOverlay, nullptr, Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize,
                   {540.f, 960.f});
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc), positional;
    bool window = false;
    std::string dataDir = "minimal-app-data";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--window") window = true;
        else if (args[i] == "--data-dir" && i + 1 < args.size()) dataDir = args[++i];
        else positional.push_back(args[i]);
    }
    if (positional.empty() || positional.size() > 2) {
        std::fprintf(stderr, "usage: minimal-app ASSET_URL [HOST:PORT] [--window] [--data-dir DIR]\n");
        return 2;
    }
    Engine::Application::SetPersistentDataPath(dataDir);   // the download cache and its versions
    DownloadSystem::Init(dataDir + "/Cache");
    // The framework's modules this app uses; the engine's physics and ads it does without.
    const std::vector<const Engine::Module*> modules{&ContentModule(), &PanelsModule(), &NetworkModule()};
    const std::vector<std::string_view> leaveOut{"physics", "ads"};

    App app;
    const auto start = [&] {
        BuildUI();
        Core::StartTask(app.Fetch(positional[0]));
        if (positional.size() == 2) app.Connect(positional[1]);
    };
    if (window) {
        Engine::WindowHost host(Engine::WindowHost::Options{.modules = modules, .leaveOut = leaveOut});
        start();
        host.Run();
        return 0;
    }
    Engine::HeadlessHost host(Engine::HeadlessHost::Options{.modules = modules, .leaveOut = leaveOut});
    start();
    // Headless frames take microseconds and the network takes real time: wait for a real minute.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto done = [&] { return app.listed && (app.answered || positional.size() == 1); };
    host.RunUntil([&] { return done() || std::chrono::steady_clock::now() > end; }, INT32_MAX);
    std::printf("%s\nserver: %s\n", app.list.c_str(), app.answer.c_str());
    return done() ? 0 : 1;
}
