// Instantiating a loaded 20-object template against reading the same template from its JSON:
// a copy must be made from the sleeping objects, never by reading the file again.
//   TemplateInstantiate/20           Instantiate + destroy the copy
//   TemplateInstantiate/baseline/20  parse + check + build from the JSON text + destroy
//   TemplateVsJsonParse/20           Instantiate + destroy the copy
//   TemplateVsJsonParse/baseline/20  the JSON parse alone (nlohmann), nothing built
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace Engine;

namespace {

class Piece : public Behaviour {
public:
    float speed = 0.f;
    int count = 0;
    std::string label;
    Vector3 axis{0.f};
    Color tint;
    Ref<Transform> target;
};

// A root with 4 arms of 4 pieces and a tip each: 1 + 4 × (4 + 1) - 1 = 20 objects.
std::string TwentyObjects() {
    // Piece 3 gets speed 3.5, count 3 and label "piece 3"; target is written as a reference path,
    // which is empty for the arms' own pieces.
    auto piece = [](int i, const std::string& target) {
        return R"({"type": "Piece", "fields": {"speed": )" + std::to_string(i) + R"(.5, "count": )" + std::to_string(i) +
               R"(, "label": "piece )" + std::to_string(i) + R"(", "axis": [0, 1, 0], "tint": "#80C0FF", "target": {"ref": ")" + target + R"("}}})";
    };
    // The root takes number 0 and points at arm0/p1, an object that appears further down the same
    // text, so this reference can only be resolved once the children exist.
    std::string json = R"({"name": "herd", "components": [)" + piece(0, "arm0/p1") + R"(], "children": [)";
    int n = 1;
    for (int a = 0; a < 4; ++a) {
        const std::string arm = "arm" + std::to_string(a);
        json += (a ? "," : "") + std::string(R"({"name": ")") + arm + R"(", "components": [{"type": "Transform", "fields": {"localPosition": [)" +
                std::to_string(a) + R"(, 0, 1]}}, )" + piece(n++, "") + R"(], "children": [)";
        // Each small piece refers to its own path, such as arm2/p3. The first one follows an
        // opening bracket, hence no comma before it.
        for (int p = 1; p <= 3; ++p)
            json += (p > 1 ? "," : "") + std::string(R"({"name": "p)") + std::to_string(p) + R"(", "components": [)" +
                    piece(n++, arm + "/p" + std::to_string(p)) + "]}";
        json += R"(,{"name": "tip", "layer": 2, "tag": "tip", "components": [{"type": "Transform", "fields": {"localScale": [2, 2, 2]}}]}]})";
        // The tip has no Piece but still uses up a number, so arm0 holds 1 to 4 and arm1 starts at
        // 6.
        ++n;
    }
    return json + "]}";
}

// Members are built in declaration order, so the host exists before the constructor body registers
// Piece and loads the template. The type has to be registered under the name the JSON uses before
// Load runs.
struct World {
    World() : folder(std::filesystem::temp_directory_path() / "bh-bench-assets") {
        Debug::SetConsoleMinimum(LogType::Warning);
        ComponentRegistry::Register<Piece>("Piece")
            .Field("speed", &Piece::speed)
            .Field("count", &Piece::count)
            .Field("label", &Piece::label)
            .Field("axis", &Piece::axis)
            .Field("tint", &Piece::tint)
            .Field("target", &Piece::target);
        std::filesystem::create_directories(folder / "resources");
        text = TwentyObjects();
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before Load reads it.
        std::ofstream(folder / "resources" / "herd.json") << text;
        Application::SetDataPath(folder.string());
        templ = Resources::Load<GameObject>("herd");
    }
    ~World() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    HeadlessHost host;
    std::string text;
    GameObject* templ = nullptr;
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_Instantiate(benchmark::State& state) {
    World& w = TheWorld();
    if (!w.templ) {
        state.SkipWithError("the template did not load");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(w.templ);
        benchmark::DoNotOptimize(copy);
        // Destroying inside the loop keeps copies from piling up, and its cost counts on both
        // sides of the TemplateInstantiate pair.
        Object::DestroyImmediate(copy);
    }
}

void BM_ReadJson(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // Reads from the text held in memory, so no disk access is in the baseline.
        auto doc = ObjectDocument::Parse(w.text, "herd.json", ObjectDocument::Form::Template);
        auto roots = doc->Build();
        benchmark::DoNotOptimize(roots.data());
        for (GameObject* r : roots) Object::DestroyImmediate(r);
    }
}

void BM_ParseOnly(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(w.text);
        benchmark::DoNotOptimize(json);
    }
}

}  // namespace

BENCHMARK(BM_Instantiate)->Name("TemplateInstantiate/20");
BENCHMARK(BM_ReadJson)->Name("TemplateInstantiate/baseline/20");
// The same function runs under a second name so it stands beside the parse-only baseline as well.
BENCHMARK(BM_Instantiate)->Name("TemplateVsJsonParse/20");
BENCHMARK(BM_ParseOnly)->Name("TemplateVsJsonParse/baseline/20");
