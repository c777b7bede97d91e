// Bundle files from outside: every malformed or hostile file is refused with one error line and
// opens nothing; a damaged asset inside a good archive fails alone.
#include "tests/platform/assets/BundleFiles.h"
#include "tests/platform/assets/TestComponents.h"
#include "tests/support/EngineTest.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/TextAsset.h"

#include <zip.h>

#include <cstring>
#include <random>

using namespace Engine;
using namespace Testing;

namespace {

// Builds bundle files byte by byte and checks how AssetBundle takes them. RawZip packs chosen
// entries with libzip, bypassing the engine's BundleWriter, so an archive can hold a missing,
// broken or mismatched index; WithDeclaredSize then falsifies sizes in the finished bytes. The
// results go to disk through the fixture's folder and are opened from there. The tests judge by
// two signs, a null result and the number of Error lines in the log, so the log must be cleared
// before each count that starts afresh.
const std::string kIndex = R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "a", "kind": "TextAsset", "file": "a.txt"}]})";

// A zip archive of exactly these entries, made with libzip; `stored` keeps the data uncompressed.
std::string RawZip(const BundleFolder& folder, const std::vector<std::pair<std::string, std::string>>& entries, bool stored = false) {
    const std::string path = (folder.root() / "raw.zip").string();
    // Removes the archive of the previous call: all calls share raw.zip, which works because each
    // returns the bytes rather than the path.
    std::remove(path.c_str());
    int code = 0;
    zip* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        // The last argument, 0, leaves the buffer owned by the caller. libzip reads it only in
        // zip_close, so `entries` must stay alive and unchanged until then.
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
        // Compression is set per entry, by the index zip_file_add returned. Without this call
        // libzip picks its default method, deflate for data that shrinks.
        if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    }
    zip_close(z);
    return BundleFolder::Read(path);
}

// Sets the uncompressed size of every entry (but `except`), in the local headers and the central
// directory.
std::string WithDeclaredSize(std::string zipBytes, uint32_t size, const std::string& except = "") {
    // Scans for a record signature and overwrites the size field at a fixed offset from it. The
    // loop bound keeps the fixed part of the record, up to the name, inside the string, so the
    // reads of signature and name length stay in range. The copies assume a little-endian machine,
    // as zip fields are little-endian.
    auto patch = [&](uint32_t signature, size_t sizeAt, size_t nameLengthAt, size_t nameAt) {
        for (size_t i = 0; i + nameAt <= zipBytes.size(); ++i) {
            uint32_t sig;
            std::memcpy(&sig, zipBytes.data() + i, 4);
            if (sig != signature) continue;
            uint16_t nameLength;
            std::memcpy(&nameLength, zipBytes.data() + i + nameLengthAt, 2);
            if (zipBytes.compare(i + nameAt, nameLength, except) != 0) std::memcpy(zipBytes.data() + i + sizeAt, &size, 4);
        }
    };
    // Local file header: uncompressed size at byte 22, name length at 26, name from 30.
    patch(0x04034b50, 22, 26, 30);
    // Central directory header: the same fields at 24, 28 and 46. Both places are patched so that
    // the two records agree on the false size.
    patch(0x02014b50, 24, 28, 46);
    return zipBytes;
}

// Bytes that do not compress, so a deflated entry of them is as long as they are.
std::string Noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    // Keeps the low 8 bits of each draw. mt19937 yields the same sequence for a given seed, so the
    // archives are the same on every run.
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

class BundleArchiveTest : public EngineTest {
protected:
    // Counts Error lines since `logs` was last cleared; warnings and plain messages don't add to
    // it.
    int Errors() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.type == LogType::Error; }));
    }
    // googletest builds a new fixture for each test, so every test gets its own directory, deleted
    // when the fixture is destroyed.
    BundleFolder folder;
};

TEST_F(BundleArchiveTest, MalformedAndHostileFilesGiveOneErrorAndOpenNothing) {
    // A valid bundle from the engine's writer, so the two cases cut from it differ from a good
    // file only in their missing tail. A zip's end record is at least 22 bytes long, so dropping
    // 10 bytes already breaks it.
    const std::string good = BundleFolder::Read(folder.Write("good.bundle", {{"a", "a.txt", "TextAsset", "hello"}}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the adding-up case each entry declares 400 << 20 = 419430400 bytes over about 1 MiB of
    // noise, a ratio near 400:1, while deflate can reach about 1032:1. Together the three claim
    // 1200 MiB. bundle.json is exempted from the patch so that its own size stays true.
    const std::vector<Case> cases = {
        {"not a zip", "hello, I am not an archive"},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut before the end record", good.substr(0, good.size() - 10)},
        {"no index", RawZip(folder, {{"a.txt", "hello"}})},
        {"index not JSON", RawZip(folder, {{"a.txt", "hello"}, {"bundle.json", "{not json"}})},
        {"index without assets", RawZip(folder, {{"a.txt", "x"}, {"bundle.json", R"({"bundle": "x.bundle"})"}})},
        {"index names an absent entry", RawZip(folder, {{"bundle.json", kIndex}})},
        {"entry path leaves the archive", RawZip(folder, {{"../a.txt", "x"}, {"bundle.json", kIndex}})},
        {"absolute entry path", RawZip(folder, {{"/tmp/a.txt", "x"}, {"bundle.json", kIndex}})},
        {"huge declared size", WithDeclaredSize(RawZip(folder, {{"a.txt", "x"}, {"bundle.json", kIndex}}, true), 0x7FFFFFF0u)},
        // Three assets of 400 MiB, each within its own limit and packed no tighter than deflate can.
        {"assets that add up past the bundle's limit",
         WithDeclaredSize(RawZip(folder, {{"a.txt", Noise(1 << 20, 1)}, {"b.txt", Noise(1 << 20, 2)}, {"c.txt", Noise(1 << 20, 3)},
                                          {"bundle.json", R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "a", "kind": "TextAsset", "file": "a.txt"},
                                              {"name": "b", "path": "b", "kind": "TextAsset", "file": "b.txt"},
                                              {"name": "c", "path": "c", "kind": "TextAsset", "file": "c.txt"}]})"}}),
                          400u << 20, "bundle.json")},
        {"kind does not match the file", RawZip(folder, {{"a.txt", "x"}, {"bundle.json", R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "a", "kind": "template", "file": "a.txt"}]})"}})},
        {"no kind reads the file", RawZip(folder, {{"a.exe", "x"}, {"bundle.json", R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "a", "kind": "TextAsset", "file": "a.exe"}]})"}})},
        {"asset path leaves the folder", RawZip(folder, {{"a.txt", "x"}, {"bundle.json", R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "../a", "kind": "TextAsset", "file": "a.txt"}]})"}})},
        {"asset twice", RawZip(folder, {{"a.txt", "x"}, {"bundle.json", R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "a", "kind": "TextAsset", "file": "a.txt"}, {"name": "a", "path": "a", "kind": "TextAsset", "file": "a.txt"}]})"}})},
        {"index of the wrong shape", RawZip(folder, {{"a.txt", "x"}, {"bundle.json", R"({"bundle": 5, "assets": {}})"}})},
    };
    for (const Case& c : cases) {
        logs.clear();
        const std::string path = folder.WriteRaw("bad.bundle", c.bytes);
        EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr) << c.what;
        // The empty check matters when no error was logged at all: back() on an empty log would be
        // undefined.
        EXPECT_EQ(Errors(), 1) << c.what << (logs.empty() ? "" : ": " + logs.back().message);
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << c.what;

        // Starts the count again, so the asynchronous load must report its own error and can't
        // pass on the synchronous one's.
        logs.clear();
        auto request = AssetBundle::LoadFromFileAsync(path);
        host->RunUntil([&] { return request->isDone(); }, 1000000);
        // Tests isDone again, so a request that never finished, whose bundle is still null,
        // doesn't pass as a refusal.
        EXPECT_TRUE(request->isDone() && !request->assetBundle) << c.what << " (asynchronous)";
        EXPECT_EQ(Errors(), 1) << c.what << " (asynchronous)";
    }
    logs.clear();
    EXPECT_EQ(AssetBundle::LoadFromFile((folder.root() / "missing.bundle").string()), nullptr);
    EXPECT_EQ(Errors(), 1) << "a missing file";
}

TEST_F(BundleArchiveTest, ADamagedAssetFailsOnceAndTheOthersStillLoad) {
    std::string bytes = RawZip(folder, {{"a.txt", std::string(4000, 'a')},
                                        {"b.txt", "fine"},
                                        {"bundle.json", R"({"bundle": "x.bundle", "assets": [{"name": "a", "path": "a", "kind": "TextAsset", "file": "a.txt"},
                                                                                          {"name": "b", "path": "b", "kind": "TextAsset", "file": "b.txt"}]})"}});
    const size_t data = bytes.find("a.txt") + 5;   // just past the first local header's name
    // XOR with a nonzero value always changes the byte. The headers and the index stay intact,
    // which is why the bundle itself still opens below.
    bytes[data + 2] ^= 0x55;                       // inside the compressed data
    auto bundle = AssetBundle::LoadFromFile(folder.WriteRaw("damaged.bundle", bytes));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("a"), nullptr);
    EXPECT_EQ(Errors(), 1);
    // The second load must fail again without adding a line, so the count stays at 1 with no
    // clearing in between.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("a"), nullptr);
    EXPECT_EQ(Errors(), 1) << "reported once";
    ASSERT_NE(bundle->LoadAsset<TextAsset>("b"), nullptr);
    // Loading everything leaves the damaged asset out instead of returning a null for it: of two
    // assets, only b is counted.
    EXPECT_EQ(bundle->LoadAllAssets().size(), 1u);
}

// Loading a needs b, whose field asks for a again. The load must end with null and a single error
// for the whole cycle, not one for each template in it.
TEST_F(BundleArchiveTest, TemplatesThatNeedThemselvesFailWithoutLooping) {
    RegisterTestComponents();
    const char* a = R"({"components": [{"type": "Probe", "fields": {"other": {"asset": "b"}}}]})";
    const char* b = R"({"components": [{"type": "Probe", "fields": {"other": {"asset": "a"}}}]})";
    auto bundle = AssetBundle::LoadFromFile(folder.Write("loop.bundle", {{"a", "a.json", "template", a, {"b"}}, {"b", "b.json", "template", b, {"a"}}}));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<GameObject>("a"), nullptr);
    EXPECT_EQ(Errors(), 1);
}

}  // namespace
