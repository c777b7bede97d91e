// The bundle file: one zip archive (libzip) holding a bundle's assets in the resource folder's own
// formats, and an index "bundle.json" naming each asset, its kind, its file in the archive and the
// resource paths that file refers to:
//   {"bundle": "ui/menu.bundle",
//    "assets": [{"name": "menu", "path": "ui/menu", "kind": "template", "file": "ui/menu.json",
//                "references": ["ui/atlas"]}]}
// A bundle file comes from outside: opening checks the archive and the index whole (entry paths,
// sizes, names) and refuses the file with one AssetError, so a bad file never half-opens. Opening
// touches no engine state, so it may run on any thread; AssetBundle checks the kinds against the
// engine's loaders on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace Engine {

struct BundleEntry {
    std::string name;                     // "menu": what a load asks for
    std::string path;                     // "ui/menu": the resource path other files name it by
    std::string kind;                     // the loader's kind: "template", "TextAsset", ... or "AssetBundleManifest"
    std::string file;                     // its file in the archive: "ui/menu.json"
    std::vector<std::string> references;  // resource paths its file names with {"asset": path}
    uint64_t size = 0;                    // bytes once decompressed (from the archive, not the index)
};

class BundleArchive {
public:
    static constexpr const char* INDEX_FILE = "bundle.json";
    static constexpr uint64_t MAX_ENTRY_BYTES = uint64_t(512) << 20;   // one asset, decompressed
    static constexpr uint64_t MAX_TOTAL_BYTES = uint64_t(1) << 30;     // every indexed asset, decompressed
    static constexpr uint64_t MAX_INDEX_BYTES = uint64_t(16) << 20;
    static constexpr uint64_t MAX_ENTRIES = 100000;

    // --- Opening (any thread) --------------------------------------------------------------
    // Throws AssetError naming the file and what is wrong with it.
    static std::shared_ptr<BundleArchive> OpenFile(const std::string& path);
    static std::shared_ptr<BundleArchive> OpenMemory(std::string bytes, std::string nameForErrors);
    // Whether bytes start as a bundle file does (a zip archive): a quick test that tells a bundle
    // from a web page or a text a server sent in its place. Opening still checks the whole file.
    static bool LooksLikeBundle(std::span<const uint8_t> bytes);
    ~BundleArchive();

    // --- Contents --------------------------------------------------------------------------
    const std::string& bundleName() const { return m_BundleName; }   // as the index gives it
    const std::string& fileName() const { return m_FileName; }       // for messages
    const std::vector<BundleEntry>& entries() const { return m_Entries; }
    const BundleEntry* FindPath(const std::string& path) const;      // by resource path
    uint64_t totalBytes() const { return m_TotalBytes; }             // of every indexed asset

    // Decompresses one entry (any thread; reads are serialised). Throws AssetError for a damaged
    // entry (bad data, checksum or size).
    std::string Read(const BundleEntry& entry) const;
    // Reads made on the main thread so far (synchronous loads): asynchronous ones make none.
    static uint64_t mainThreadReads();

    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

private:
    BundleArchive(zip* archive, std::string fileName, std::string keepAlive);
    void ReadIndex();
    std::string ReadFile(const std::string& file, uint64_t size) const;

    zip* m_Zip = nullptr;
    std::string m_Memory;                 // the archive's bytes, when opened from memory
    std::string m_FileName;
    std::string m_BundleName;
    std::vector<BundleEntry> m_Entries;
    uint64_t m_TotalBytes = 0;
    mutable std::mutex m_Lock;            // libzip handles are not shared between threads
};

// Writes a bundle file: entries in the order added, then the index; atomically (a temporary file
// beside the target, renamed over it). Throws std::system_error or AssetError.
class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : m_BundleName(std::move(bundleName)) {}
    void Add(BundleEntry entry, std::string bytes);
    void Write(const std::string& path) const;

private:
    std::string m_BundleName;
    std::vector<std::pair<BundleEntry, std::string>> m_Files;
};

// True for a relative path of plain segments ("ui/menu.json"): no leading "/", no "." or ".."
// segment, no empty segment, no backslash. Every archive entry and resource path must be one.
bool IsPlainRelativePath(const std::string& path);

}  // namespace Engine
