// Content loading against plain file reads:
//   CacheHit10MB            a cached 10 MB download read back through DownloadSystem (file://)
//                           against one read() of the same file (aim: at most 1.5 times). Most
//                           of the gap is first touch of fresh pages: the request's body is a new
//                           10 MB mapping each time, where the baseline's vector reuses heap pages
//                           (with GLIBC_TUNABLES=glibc.malloc.mmap_threshold=67108864 both reuse);
//   Bundle100Assets         opening a bundle and loading its 100 small assets against reading
//                           the same bytes from 100 loose files;
//   LongestFrameAsync50MB   the longest main-thread frame while a 50 MB bundle opens and loads
//                           asynchronously against the longest idle frame (aim: under 2 ms);
//   DataQuery100k           an indexed DataSystem query on a 100,000-row table against a
//                           linear scan of the rows.
#include "framework/content/AssetSystem.h"
#include "framework/content/DataSystem.h"
#include "framework/content/DownloadSystem.h"
#include "framework/core/Extension.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/storage/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A data folder, a cache and a headless world for the whole program.
struct World {
    fs::path root;
    std::unique_ptr<Engine::HeadlessHost> host;
    World() {
        Engine::Debug::SetConsoleEnabled(false);
        // The process id keeps two runs at the same time from sharing a folder that either would
        // delete at its end.
        root = fs::temp_directory_path() / ("bh-content-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "Cache");
        Engine::Application::SetPersistentDataPath(root.string());
        Engine::PlayerPrefs::Reload();
        Framework::DownloadSystem::Init((root / "Cache").string());
        host = std::make_unique<Engine::HeadlessHost>();
    }
    ~World() {
        // The host goes first, while its folder still exists. The error_code overload keeps a
        // failed removal from throwing out of a destructor.
        host.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Puts `file` where the cache keeps the download of `url`, as version 0.
    void Cache(const std::string& url, const fs::path& file) const {
        std::string key;
        fs::path path;
        // Called for the key and path it fills in; whether the file is there already does not
        // matter. The string "0" stored under that key has to match the version 0 asked about
        // here.
        Framework::DownloadSystem::HasCached(url, key, path, 0);
        fs::copy_file(file, path, fs::copy_options::overwrite_existing);
        Engine::PlayerPrefs::SetString(key, "0");
    }
};

World& W() {
    static World world;
    return world;
}

// A fixed seed gives the same bytes in every run. Letters a to p carry 4 bits in each 8-bit
// character, which is where the 2:1 comes from.
std::string Noise(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>('a' + rng() % 16);   // compresses about 2:1, like real content
    return s;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// --- Cache hit -------------------------------------------------------------------------------

const std::string kBigURL = "http://127.0.0.1:9/big.bin";

// Written and cached on the first call only. W() is called inside, so the world is complete before
// this path is, and is destroyed after it.
const fs::path& BigFile() {
    static const fs::path file = [] {
        const fs::path f = W().root / "big.bin";
        WriteFile(f, Noise(10 << 20, 1));
        W().Cache(kBigURL, f);
        return f;
    }();
    return file;
}

void BM_CacheHit(benchmark::State& state) {
    // Makes the file before timing starts; inside the loop it would count in the first iteration.
    BigFile();
    size_t frames = 0;
    for (auto _ : state) {
        Framework::DownloadSystem::Clear();
        // Zero means not yet delivered, which works because the body is never empty. The callback
        // writes to this local through a reference, so the loop below steps the host until it has
        // run.
        size_t got = 0;
        Framework::DownloadSystem::Download(kBigURL, [&](const std::shared_ptr<Engine::WebRequest>& r) { got = r->bytes().size(); });
        while (!got) W().host->Step(), ++frames;
        benchmark::DoNotOptimize(got);
    }
    // Averaged over iterations: 30 steps in 10 iterations shows as 3 frames for one cache hit.
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(int64_t(state.iterations()) * (10 << 20));
}

void BM_CacheHitBaseline(benchmark::State& state) {
    std::string path;
    {
        std::string key;
        fs::path file;
        // Has to come before HasCached, since it puts the file at the path that the baseline then
        // reads: the cached copy itself, not big.bin in the root folder.
        BigFile();
        Framework::DownloadSystem::HasCached(kBigURL, key, file, 0);
        path = file.string();
    }
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st;
        ::fstat(fd, &st);
        // The vector zero-fills its 10 MB before read() overwrites them, so that first pass over
        // the memory is part of the baseline time.
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
        benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (10 << 20));
}

// --- 100 small assets ------------------------------------------------------------------------

struct SmallSet {
    std::string bundle;
    std::vector<std::string> loose;
};

const SmallSet& Small() {
    static const SmallSet set = [] {
        SmallSet s;
        Engine::BundleWriter writer("small.bundle");
        for (int i = 0; i < 100; ++i) {
            const std::string name = "t" + std::to_string(i);
            // Seeds 10 to 109 make each text different, and the same 2000 bytes go into the bundle
            // and the loose file, so both sides load 200,000 bytes.
            const std::string bytes = Noise(2000, 10 + i);
            writer.Add({name, "small/" + name, "TextAsset", "small/" + name + ".txt", {}, 0}, bytes);
            const fs::path loose = W().root / "loose" / (name + ".txt");
            WriteFile(loose, bytes);
            s.loose.push_back(loose.string());
        }
        s.bundle = (W().root / "small.bundle").string();
        writer.Write(s.bundle);
        return s;
    }();
    return set;
}

void BM_Bundle100(benchmark::State& state) {
    const SmallSet& s = Small();
    for (auto _ : state) {
        auto bundle = Engine::AssetBundle::LoadFromFile(s.bundle);
        auto all = bundle->LoadAllAssets();
        benchmark::DoNotOptimize(all.size());
        bundle->Unload(true);
    }
}

void BM_Bundle100Baseline(benchmark::State& state) {
    const SmallSet& s = Small();
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& f : s.loose) {
            std::ifstream in(f, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// --- Longest frame ---------------------------------------------------------------------------

const std::string& BigBundle() {
    static const std::string path = [] {
        Engine::BundleWriter writer("big.bundle");
        for (int i = 0; i < 50; ++i) {
            const std::string name = "chunk" + std::to_string(i);
            writer.Add({name, "big/" + name, "TextAsset", "big/" + name + ".bytes", {}, 0}, Noise(1 << 20, 100 + i));
        }
        const std::string p = (W().root / "big.bundle").string();
        writer.Write(p);
        return p;
    }();
    return path;
}

// One frame at 60 frames a second, as the program paces them: the main thread's time in it counts,
// the rest of the frame the loading thread has to itself.
void StepTimed(double& longest) {
    // Only Step lies between the two clock readings. A 3 ms step leaves about 13.7 ms of sleep; a
    // 20 ms step is past its deadline, so sleep_until returns at once.
    const auto t0 = Clock::now();
    W().host->Step();
    const auto t1 = Clock::now();
    longest = std::max(longest, std::chrono::duration<double>(t1 - t0).count());
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
}

// The iteration time is the longest frame of one whole asynchronous open and load.
void BM_LongestFrame(benchmark::State& state) {
    BigBundle();
    size_t frames = 0;
    for (auto _ : state) {
        // One maximum spans both waits, open and load: frames of 0.4, 1.8 and 0.6 ms report 1.8
        // ms.
        double longest = 0;
        auto open = Engine::AssetBundle::LoadFromFileAsync(BigBundle());
        while (!open->isDone()) StepTimed(longest), ++frames;
        auto load = open->assetBundle->LoadAllAssetsAsync();
        while (!load->isDone()) StepTimed(longest), ++frames;
        benchmark::DoNotOptimize(load->allAssets.size());
        // Runs outside StepTimed, so the cost of unloading is not in the reported frame.
        open->assetBundle->Unload(true);
        state.SetIterationTime(longest);
    }
    state.counters["frames/load"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

void BM_LongestFrameBaseline(benchmark::State& state) {
    for (auto _ : state) {
        double longest = 0;
        // Sixty paced frames with nothing loading, about one second for each iteration, give the
        // longest frame of an idle host.
        for (int i = 0; i < 60; ++i) StepTimed(longest);
        state.SetIterationTime(longest);
    }
}

// --- Data query ------------------------------------------------------------------------------

struct Row : Framework::DataObject {
    int32_t id = 0;
    int32_t group = 0;
    // The linear baseline reads each id through this virtual call, so the string comparison and
    // the Value it builds are part of that scan's cost. Other keys give an empty Value.
    Framework::Value Get(const std::string& key) const override {
        if (key == "id") return Framework::Value(id);
        if (key == "group") return Framework::Value(group);
        return {};
    }
};

constexpr int kRows = 100000;

void SetUpTable() {
    // A static initialiser runs the setup once, whichever of the two query benchmarks comes first,
    // and both then use the same table.
    static const bool once = [] {
        const std::string url = "http://127.0.0.1:9/Bench";
        std::string ids;
        for (int i = 0; i < kRows; ++i) ids += std::to_string(i) + "\n";
        Engine::BundleWriter tables("tables.bundle");
        tables.Add({"rows", "rows", "TextAsset", "rows.txt", {}, 0}, ids);
        tables.Write((W().root / "tables.bundle").string());
        // The table bundle and the manifest are both put in the cache under the URLs they would be
        // downloaded from, before Init is given that base URL, so nothing has to answer at the
        // address.
        W().Cache(url + "/tables.bundle", W().root / "tables.bundle");
        Engine::BundleWriter manifest("Bench");
        auto m = Engine::AssetBundleManifest::FromDependencies({{"tables.bundle", {}, {}}});
        manifest.Add({"AssetBundleManifest", "AssetBundleManifest", "AssetBundleManifest", "AssetBundleManifest.json", {}, 0}, m->ToJson());
        manifest.Write((W().root / "Bench").string());
        W().Cache(url + "/Bench", W().root / "Bench");
        Framework::AssetSystem::Init(url, "Bench");
        Framework::DataSystem::Init("tables.bundle", [](const std::string& text) {
            Framework::DataSystem::DataArray rows;
            rows.reserve(kRows);
            size_t start = 0;
            while (start < text.size()) {
                // Each line ends in a newline, the last included, so find always succeeds and
                // start finally equals the text size, which ends the loop.
                const size_t end = text.find('\n', start);
                auto row = std::make_shared<Row>();
                row->id = std::stoi(text.substr(start, end - start));
                // Row 12345 gets group 345, so each group holds 100 rows.
                row->group = row->id % 1000;
                rows.push_back(row);
                start = end + 1;
            }
            return rows;
        });
        Framework::DataSystem::GetData("rows", "id", Framework::Value(int32_t(0)));   // parse and index once
        return true;
    }();
    (void)once;
}

void BM_DataQuery(benchmark::State& state) {
    SetUpTable();
    int32_t id = 0;
    for (auto _ : state) {
        auto row = Framework::DataSystem::GetData("rows", "id", Framework::Value(id));
        benchmark::DoNotOptimize(row.get());
        // 7919 shares no factor with 100,000, so the ids jump about (0, 7919, 15838, and after
        // 95028 comes 2947) and each is asked for once before one repeats.
        id = (id + 7919) % kRows;
    }
}

void BM_DataQueryBaseline(benchmark::State& state) {
    SetUpTable();
    const auto& rows = Framework::DataSystem::GetAllDatas("rows");
    int32_t id = 0;
    for (auto _ : state) {
        const Framework::Value wanted(id);
        std::shared_ptr<Framework::DataObject> found;
        // The parser emits rows in id order; in that order id 7919 takes 7920 comparisons, and the
        // average over a full cycle of ids is about 50,000.
        for (const auto& row : rows)
            if (row->Get("id") == wanted) {
                found = row;
                break;
            }
        benchmark::DoNotOptimize(found.get());
        id = (id + 7919) % kRows;
    }
}

BENCHMARK(BM_CacheHit)->Name("CacheHit10MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheHitBaseline)->Name("CacheHit10MB/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bundle100)->Name("Bundle100Assets")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bundle100Baseline)->Name("Bundle100Assets/baseline")->Unit(benchmark::kMicrosecond);
// The manual time is one frame, far shorter than the whole load, so the library left to choose
// would run a very large number of loads to fill its minimum time; five is fixed instead.
BENCHMARK(BM_LongestFrame)->Name("LongestFrameAsync50MB")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestFrameBaseline)->Name("LongestFrameAsync50MB/baseline")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataQuery)->Name("DataQuery100k")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataQueryBaseline)->Name("DataQuery100k/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
