/*
 * Packs loose resource files into bundles and adds one more bundle holding the manifest of how
 * they depend on each other. A JSON description names the root folder and the files or folders of
 * each bundle. Building goes in passes: list the files and record which bundle owns each resource
 * path, read them and turn their references into dependencies, then write. Ownership must be
 * complete before references are resolved, since a file may name a resource in a bundle that comes
 * later. Bad descriptions and unreadable files throw before the first bundle is written.
 */
#include "tools/bundle/BundleBuilder.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Tools {

namespace fs = std::filesystem;

namespace {
// Reads in binary so the bytes reach the bundle unchanged. A failed open may leave errno at 0, and
// EIO then takes its place so that the exception still carries an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot open " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

// Expects the extension with its dot and in lower case. Files of other kinds are not searched for
// references.
bool IsJsonKind(const std::string& extension) {
    static const std::set<std::string> kinds{".json", ".asset", ".mat", ".mesh", ".anim", ".controller"};
    return kinds.count(extension) > 0;
}

// The text parsed as the engine reads its files; what it cannot read is said as `problem`.
Engine::JsonReader Parse(const std::string& text, const std::string& file, const std::string& problem) {
    // Only the reader's own error is replaced by the caller's wording; other exceptions pass
    // through.
    try {
        return Engine::JsonReader::Parse(text, file);
    } catch (const Engine::AssetError&) {
        throw std::invalid_argument(problem);
    }
}

// Goes through the whole tree and takes each string member called asset, at whatever depth. For
// {"mesh": {"asset": "A"}, "list": [{"asset": "B"}]} it appends A and B. Repeats are kept;
// ReferencesOf removes them.
void CollectReferences(const Engine::JsonReader& json, std::vector<std::string>& out) {
    if (json.IsObject()) {
        if (json.Has("asset") && json["asset"].IsString()) out.push_back(json["asset"].String());
        json.ForEachMember([&](const std::string&, const Engine::JsonReader& value) { CollectReferences(value, out); });
    } else if (json.IsArray()) {
        for (size_t i = 0; i < json.size(); ++i) CollectReferences(json.At(i), out);
    }
}

// One file of a bundle, before it is written.
struct Item {
    Engine::BundleEntry entry;
    fs::path source;
};

std::vector<Item> ItemsOf(const std::string& bundleName, const std::vector<std::string>& listed, const fs::path& root) {
    std::vector<Item> items;
    auto add = [&](const fs::path& file, bool explicitlyListed) {
        const std::string relative = fs::relative(file, root).generic_string();
        const std::string extension = file.extension().string();
        const Engine::AssetLoader* loader = Engine::Resources::LoaderFor(extension);
        if (!loader) {
            if (explicitlyListed) throw std::invalid_argument(bundleName + ": no asset kind reads \"" + relative + "\"");
            return;   // a folder's other files (notes, sources) stay out
        }
        Engine::BundleEntry e;
        e.file = relative;
        // The resource path is the file without its extension: ui/menu.json gives the path ui/menu
        // and the name menu. References are looked up by this path.
        e.path = relative.substr(0, relative.size() - extension.size());
        e.name = fs::path(e.path).filename().string();
        e.kind = loader->kind;
        items.push_back({std::move(e), file});
    };
    for (const std::string& name : listed) {
        // Checked before joining, because an absolute name would replace the root in the / below
        // and one with .. could leave it.
        if (!Engine::IsPlainRelativePath(name)) throw std::invalid_argument(bundleName + ": \"" + name + "\" is not a path inside the root folder");
        const fs::path path = root / name;
        if (fs::is_directory(path)) {
            std::vector<fs::path> files;
            for (const auto& f : fs::recursive_directory_iterator(path))
                if (f.is_regular_file()) files.push_back(f.path());
            // Directory iteration has no set order; sorting keeps the order of entries the same
            // from run to run.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) add(f, false);
        } else if (fs::is_regular_file(path)) {
            add(path, true);
        } else {
            throw std::invalid_argument(bundleName + ": \"" + name + "\" is neither a file nor a folder under " + root.string());
        }
    }
    return items;
}
}  // namespace

BundleDescription BundleDescription::Read(const std::string& path) {
    const Engine::JsonReader json = Parse(ReadFile(path), path, path + ": not a JSON object");
    if (!json.IsObject()) throw std::invalid_argument(path + ": not a JSON object");
    BundleDescription d;
    const fs::path folder = fs::path(path).parent_path();
    const std::string root = json.String("root", ".");
    // A relative root starts from the description's own folder, not the working directory:
    // proj/game.json with the root ../art gives art.
    d.root = fs::path(root).is_absolute() ? root : (folder / root).lexically_normal().string();
    d.manifest = json.String("manifest", std::string());
    const std::optional<Engine::JsonReader> bundles = json.Find("bundles");
    if (!bundles || !bundles->IsObject()) throw std::invalid_argument(path + ": expected an object \"bundles\"");
    bundles->ForEachMember([&](const std::string& name, const Engine::JsonReader& files) {
        if (!files.IsArray()) throw std::invalid_argument(path + ": bundle \"" + name + "\" needs an array of files and folders");
        for (size_t i = 0; i < files.size(); ++i) {
            if (!files.At(i).IsString()) throw std::invalid_argument(path + ": bundle \"" + name + "\" lists something that is not a path");
            // The entry is made by the first push, so a bundle with an empty array does not appear
            // in the description.
            d.bundles[name].push_back(files.At(i).String());
        }
    });
    return d;
}

// The extension of file decides whether bytes is parsed at all. The result is sorted and free of
// repeats.
std::vector<std::string> BundleBuilder::ReferencesOf(const std::string& file, const std::string& bytes) {
    std::vector<std::string> refs;
    if (!IsJsonKind(fs::path(file).extension().string())) return refs;
    CollectReferences(Parse(bytes, file, "\"" + file + "\" is not valid JSON"), refs);
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    return refs;
}

BuildResult BundleBuilder::Build(const BundleDescription& description, const std::string& outputFolder) {
    const fs::path root(description.root);
    const fs::path out(outputFolder);
    std::string manifestName = description.manifest;
    // Without a given name the output folder's name is used: build/bundles gives bundles. With a
    // trailing slash, build/bundles/, the last component is empty, so the next line takes the
    // parent's name, again bundles.
    if (manifestName.empty()) manifestName = fs::absolute(out).lexically_normal().filename().string();
    if (manifestName.empty()) manifestName = fs::absolute(out).lexically_normal().parent_path().filename().string();
    if (!Engine::IsPlainRelativePath(manifestName)) throw std::invalid_argument("the manifest name \"" + manifestName + "\" is not a plain relative path");

    // Every bundle's files, each file in one bundle only.
    std::map<std::string, std::vector<Item>> items;
    std::map<std::string, std::string> owner;   // resource path -> bundle
    for (const auto& [name, listed] : description.bundles) {
        if (!Engine::IsPlainRelativePath(name) || fs::path(name).extension().empty())
            throw std::invalid_argument("\"" + name + "\" is not a bundle name (a relative path with an extension, like ui/menu.bundle)");
        // Both would be written to the same file in the output folder.
        if (name == manifestName) throw std::invalid_argument("\"" + name + "\" is the manifest bundle's name");
        items[name] = ItemsOf(name, listed, root);
        for (const Item& item : items[name]) {
            // The key has no extension, so ui/menu.json in one bundle and ui/menu.mat in another
            // also clash. The same path met again within one bundle is let through.
            auto [it, added] = owner.emplace(item.entry.path, name);
            if (!added && it->second != name)
                throw std::invalid_argument("\"" + item.entry.file + "\" is in two bundles: " + it->second + " and " + name);
        }
    }

    // References make dependencies.
    BuildResult result;
    std::vector<Engine::AssetBundleManifest::Bundle> graph;
    // Holds each file's bytes at the same index as its item, so what is written is exactly what
    // was searched for references, without a second read.
    std::map<std::string, std::vector<std::string>> bytesOf;
    for (auto& [name, list] : items) {
        Engine::AssetBundleManifest::Bundle node{name, {}, {}};
        for (Item& item : list) {
            std::string bytes = ReadFile(item.source);
            item.entry.references = ReferencesOf(item.entry.file, bytes);
            for (const std::string& ref : item.entry.references) {
                if (ref.rfind("Builtin/", 0) == 0) continue;   // the engine's own meshes
                auto it = owner.find(ref);
                // A reference that no bundle holds is a note, not an error, and one inside the
                // same bundle adds no dependency.
                if (it == owner.end()) result.notes.push_back(name + ": \"" + item.entry.file + "\" names \"" + ref + "\", which no bundle holds; it loads from the program's resource folder");
                else if (it->second != name) node.dependencies.push_back(it->second);
            }
            bytesOf[name].push_back(std::move(bytes));
        }
        graph.push_back(std::move(node));
    }
    result.manifest = Engine::AssetBundleManifest::FromDependencies(std::move(graph));

    for (auto& [name, list] : items) {
        Engine::BundleWriter writer(name);
        for (size_t i = 0; i < list.size(); ++i) writer.Add(list[i].entry, std::move(bytesOf[name][i]));
        const std::string file = (out / name).string();
        writer.Write(file);
        result.written.push_back(file);
    }
    // Written after the bundles it describes, so its path is the last one in the list of written
    // files.
    Engine::BundleWriter manifest(manifestName);
    Engine::BundleEntry entry{Engine::AssetBundle::MANIFEST_NAME, Engine::AssetBundle::MANIFEST_NAME, Engine::AssetBundle::MANIFEST_NAME,
                              std::string(Engine::AssetBundle::MANIFEST_NAME) + ".json", {}, 0};
    manifest.Add(entry, result.manifest->ToJson());
    const std::string manifestFile = (out / manifestName).string();
    manifest.Write(manifestFile);
    result.written.push_back(manifestFile);
    return result;
}

}  // namespace Tools
