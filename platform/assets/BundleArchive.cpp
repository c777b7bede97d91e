/*
 * Opens a zip archive as a bundle, checks it whole, hands out its entries' decompressed bytes, and
 * writes such archives. Both ways of opening end in ReadIndex, which first checks the archive's
 * own entries and then matches the JSON index against them, so a bundle is returned only once its
 * index is filled in. Later reads go by the sizes recorded there and take turns on one lock, as
 * they share one libzip handle. The writer keeps its entries in memory until Write, which builds a
 * temporary archive and renames it over the target.
 */
#include "platform/assets/BundleArchive.h"
#include "platform/assets/AssetError.h"
#include "platform/core/MainThread.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unistd.h>

namespace Engine {

namespace {
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The text belongs to the error, so it is copied out before zip_error_fini releases it; the error
// is spent afterwards.
std::string ZipErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// Only a missing or non-text member is refused; an empty text passes, so callers that need content
// check for it themselves.
std::string StringMember(const nlohmann::json& object, const char* key, const std::string& where, const std::string& file) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) throw AssetError(file, where, std::string("expected a text member \"") + key + "\"");
    return it->get<std::string>();
}
}  // namespace

// Walks the segments between slashes: "ui/menu.json" gives "ui", then "menu.json", and passes,
// while "ui//menu" fails on its empty middle segment. Only the exact segments "." and ".." are
// refused, so "..." is an ordinary name. A NUL is refused because the C calls that take these
// names would stop at it.
bool IsPlainRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// --- Opening ---------------------------------------------------------------------------------

BundleArchive::BundleArchive(zip* archive, std::string fileName, std::string keepAlive)
    : m_Zip(archive), m_Memory(std::move(keepAlive)), m_FileName(std::move(fileName)) {}

// The archive goes before the members do, so bytes it reads in place from m_Memory are still
// there. The handle is null when OpenMemory failed before opening it.
BundleArchive::~BundleArchive() {
    if (m_Zip) zip_discard(m_Zip);
}

std::shared_ptr<BundleArchive> BundleArchive::OpenFile(const std::string& path) {
    int code = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw AssetError(path, "", "not a bundle file: " + ZipErrorText(&error));
    }
    // Owned before ReadIndex runs, so a throw from there still closes the archive.
    std::shared_ptr<BundleArchive> bundle(new BundleArchive(archive, path, {}));
    bundle->ReadIndex();
    return bundle;
}

bool BundleArchive::LooksLikeBundle(std::span<const uint8_t> bytes) {
    // A zip file opens with a local file header, or (with no entry at all) its end record.
    constexpr uint8_t kEntry[] = {'P', 'K', 3, 4}, kEmpty[] = {'P', 'K', 5, 6};
    // The length test comes first because each comparison reads four bytes.
    return bytes.size() >= 4 && (std::equal(kEntry, kEntry + 4, bytes.begin()) || std::equal(kEmpty, kEmpty + 4, bytes.begin()));
}

std::shared_ptr<BundleArchive> BundleArchive::OpenMemory(std::string bytes, std::string nameForErrors) {
    zip_error_t error;
    zip_error_init(&error);
    // The archive reads the bytes in place, so the source is made over the copy the bundle keeps.
    std::shared_ptr<BundleArchive> bundle(new BundleArchive(nullptr, std::move(nameForErrors), std::move(bytes)));
    // The pointer is taken only after the bytes reached their final place, since moving a short
    // string can change its address. The 0 leaves the buffer's ownership with the bundle.
    zip_source_t* source = zip_source_buffer_create(bundle->m_Memory.data(), bundle->m_Memory.size(), 0, &error);
    if (!source) throw AssetError(bundle->m_FileName, "", "not a bundle file: " + ZipErrorText(&error));
    bundle->m_Zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!bundle->m_Zip) {
        // A successful open takes over the source; after a failed one it is still ours to free.
        zip_source_free(source);
        throw AssetError(bundle->m_FileName, "", "not a bundle file: " + ZipErrorText(&error));
    }
    bundle->ReadIndex();
    return bundle;
}

// Runs once, before the bundle is shared. It must not hold m_Lock, because the index is read
// through ReadFile, which takes that lock itself.
void BundleArchive::ReadIndex() {
    const zip_int64_t count = zip_get_num_entries(m_Zip, 0);
    if (count < 0 || static_cast<uint64_t>(count) > MAX_ENTRIES)
        throw AssetError(m_FileName, "", "too many entries (" + std::to_string(count) + ")");

    // Every entry of the archive: a plain relative path, not encrypted, of a bounded size.
    std::unordered_map<std::string, uint64_t> sizes;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks which fields it filled in, so each is used only after its flag is seen.
        // Name and size are required; the others are checked where present.
        if (zip_stat_index(m_Zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            throw AssetError(m_FileName, "entry " + std::to_string(i), "unreadable entry: " + std::string(zip_strerror(m_Zip)));
        const std::string name = st.name;
        if (!IsPlainRelativePath(name)) throw AssetError(m_FileName, Quote(name), "entry path leaves the archive or is not a plain relative path");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw AssetError(m_FileName, Quote(name), "encrypted entry");
        if (st.size > MAX_ENTRY_BYTES)
            throw AssetError(m_FileName, Quote(name), "declared size " + std::to_string(st.size) + " bytes is over the limit of " + std::to_string(MAX_ENTRY_BYTES));
        // Deflate packs at most about 1032 to 1, storing 1 to 1: a larger declared size is a lie
        // that would make a read allocate far more than the file could ever fill.
        if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD)) {
            // For example, 10 packed bytes may declare at most 10 when stored, but 10 * 1100 +
            // 1024 = 12024 under another method.
            const uint64_t most = st.comp_method == ZIP_CM_STORE ? st.comp_size : st.comp_size * 1100 + 1024;
            if (st.size > most)
                throw AssetError(m_FileName, Quote(name), "declared size " + std::to_string(st.size) + " bytes cannot come from " + std::to_string(st.comp_size) + " packed bytes");
        }
        // Entries are looked up by name later, so a repeated name would leave it unclear which one
        // is meant.
        if (!sizes.emplace(name, st.size).second) throw AssetError(m_FileName, Quote(name), "entry appears twice");
    }

    auto index = sizes.find(INDEX_FILE);
    if (index == sizes.end()) throw AssetError(m_FileName, "", std::string("no index (") + INDEX_FILE + ")");
    // Checked before the read, because ReadFile allocates the full declared size at once.
    if (index->second > MAX_INDEX_BYTES) throw AssetError(m_FileName, INDEX_FILE, "index is too large");
    const std::string text = ReadFile(INDEX_FILE, index->second);
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into an AssetError.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) throw AssetError(m_FileName, INDEX_FILE, "index is not a JSON object");
    m_BundleName = StringMember(json, "bundle", INDEX_FILE, m_FileName);
    auto assets = json.find("assets");
    if (assets == json.end() || !assets->is_array()) throw AssetError(m_FileName, INDEX_FILE, "expected an array \"assets\"");

    std::set<std::string> paths;
    for (size_t i = 0; i < assets->size(); ++i) {
        const nlohmann::json& a = (*assets)[i];
        const std::string where = std::string(INDEX_FILE) + " /assets/" + std::to_string(i);
        if (!a.is_object()) throw AssetError(m_FileName, where, "expected an object");
        BundleEntry e;
        e.name = StringMember(a, "name", where, m_FileName);
        e.path = StringMember(a, "path", where, m_FileName);
        e.kind = StringMember(a, "kind", where, m_FileName);
        e.file = StringMember(a, "file", where, m_FileName);
        if (e.name.empty()) throw AssetError(m_FileName, where, "empty asset name");
        if (!IsPlainRelativePath(e.path)) throw AssetError(m_FileName, where, "asset path " + Quote(e.path) + " is not a plain relative path");
        // The file must be a real entry other than the index. Its name needs no path check here,
        // as every key in sizes has passed one.
        auto file = sizes.find(e.file);
        if (file == sizes.end() || e.file == INDEX_FILE) throw AssetError(m_FileName, where, "names the entry " + Quote(e.file) + ", which the archive does not hold");
        // References are optional: without the member the list stays empty.
        if (auto refs = a.find("references"); refs != a.end()) {
            if (!refs->is_array()) throw AssetError(m_FileName, where, "expected an array \"references\"");
            for (const auto& r : *refs) {
                if (!r.is_string()) throw AssetError(m_FileName, where, "expected text references");
                e.references.push_back(r.get<std::string>());
            }
        }
        // Path and kind together identify an asset, so "ui/menu" may appear once as a template and
        // once as a TextAsset.
        if (!paths.insert(e.path + "\n" + e.kind).second) throw AssetError(m_FileName, where, "the asset " + Quote(e.path) + " of kind " + e.kind + " appears twice");
        e.size = file->second;
        // Counted per asset, so a file that two assets name counts twice, as loading both would
        // decompress it twice.
        m_TotalBytes += e.size;
        // Each within its limit, they could still add up to more than a load of them all may hold.
        if (m_TotalBytes > MAX_TOTAL_BYTES)
            throw AssetError(m_FileName, where, "the assets come to more than the bundle's limit of " + std::to_string(MAX_TOTAL_BYTES) + " bytes decompressed");
        m_Entries.push_back(std::move(e));
    }
}

// Where several kinds share a path, the first in index order is returned. The pointer leads into
// m_Entries and is valid only while the archive lives.
const BundleEntry* BundleArchive::FindPath(const std::string& path) const {
    for (const BundleEntry& e : m_Entries)
        if (e.path == path) return &e;
    return nullptr;
}

namespace {
std::atomic<uint64_t> s_MainThreadReads{0};
}

uint64_t BundleArchive::mainThreadReads() { return s_MainThreadReads.load(); }

std::string BundleArchive::Read(const BundleEntry& entry) const {
    // Relaxed order is enough for a plain count. The index read during opening calls ReadFile
    // directly and is not counted.
    if (MainThread::IsCurrent()) s_MainThreadReads.fetch_add(1, std::memory_order_relaxed);
    return ReadFile(entry.file, entry.size);
}

// The size must be the one the archive declared: a stream that ends earlier or runs on is reported
// as damaged. The lock is held from opening the entry to closing it.
std::string BundleArchive::ReadFile(const std::string& file, uint64_t size) const {
    std::lock_guard lock(m_Lock);
    zip_file_t* f = zip_fopen(m_Zip, file.c_str(), 0);
    if (!f) throw AssetError(m_FileName, Quote(file), std::string("cannot read: ") + zip_strerror(m_Zip));
    std::string bytes(static_cast<size_t>(size), '\0');
    uint64_t done = 0;
    std::string problem;
    // One zip_fread may return fewer bytes than asked for, so it repeats until the buffer is full.
    // An empty entry skips the loop but still gets the end check below.
    while (done < size) {
        const zip_int64_t n = zip_fread(f, bytes.data() + done, size - done);
        if (n < 0) {
            problem = std::string("damaged: ") + zip_file_strerror(f);
            break;
        }
        if (n == 0) {
            problem = "damaged: shorter than its declared " + std::to_string(size) + " bytes";
            break;
        }
        done += static_cast<uint64_t>(n);
    }
    char extra;
    if (problem.empty()) {
        // Reading on to the end is where libzip checks the checksum; a longer stream is damage too.
        const zip_int64_t n = zip_fread(f, &extra, 1);
        if (n < 0) problem = std::string("damaged: ") + zip_file_strerror(f);
        else if (n > 0) problem = "damaged: longer than its declared " + std::to_string(size) + " bytes";
    }
    // Problems are collected in a string instead of thrown on the spot, so the entry is closed on
    // those paths too.
    zip_fclose(f);
    if (!problem.empty()) throw AssetError(m_FileName, Quote(file), problem);
    return bytes;
}

// --- Writing ---------------------------------------------------------------------------------

void BundleWriter::Add(BundleEntry entry, std::string bytes) { m_Files.emplace_back(std::move(entry), std::move(bytes)); }

void BundleWriter::Write(const std::string& path) const {
    nlohmann::json assets = nlohmann::json::array();
    for (const auto& [e, bytes] : m_Files)
        assets.push_back({{"name", e.name}, {"path", e.path}, {"kind", e.kind}, {"file", e.file}, {"references", e.references}});
    const std::string index = nlohmann::json{{"bundle", m_BundleName}, {"assets", assets}}.dump(1);

    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    // Beside the target, so the rename stays within one file system; the process id keeps two
    // processes writing the same bundle apart.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::remove(temp.c_str());
    int code = 0;
    zip* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) throw std::system_error(EIO, std::generic_category(), "cannot create " + temp);
    auto add = [&](const std::string& name, const std::string& bytes) {
        // Nothing is copied here: the bytes in m_Files and the index text must stay unchanged
        // until zip_close.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // A failed add leaves the source with the caller, and the error text must be copied
            // before the archive is discarded.
            if (source) zip_source_free(source);
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            throw AssetError(path, Quote(name), "cannot add: " + why);
        }
    };
    for (const auto& [e, bytes] : m_Files) {
        if (!IsPlainRelativePath(e.file)) {
            zip_discard(archive);
            throw AssetError(path, Quote(e.file), "not a plain relative path");
        }
        add(e.file, bytes);
    }
    add(BundleArchive::INDEX_FILE, index);
    // A failed close leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) != 0) {   // the buffers above are read here
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        std::remove(temp.c_str());
        throw std::system_error(EIO, std::generic_category(), "cannot write " + path + ": " + why);
    }
    std::error_code ec;
    // The error-code form does not throw, which leaves the chance to remove the temporary file
    // before reporting.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw std::system_error(ec, "cannot write " + path);
    }
}

}  // namespace Engine
