/*
 * Keeps a bundle set as a list sorted by name, answers dependency queries from it by binary
 * search, and turns it into JSON and back. FromDependencies works out the transitive lists once,
 * while the set is being made. ToJson writes them out and the loader takes them as written, so a
 * query only copies a stored list. Every manifest passes through the constructor, whose sort the
 * lookups depend on.
 */
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace Engine {

AssetBundleManifest::AssetBundleManifest(std::vector<Bundle> bundles) : Object("AssetBundleManifest"), m_Bundles(std::move(bundles)) {
    // Find's binary search needs this order, and nothing reorders or extends the list afterwards.
    std::sort(m_Bundles.begin(), m_Bundles.end(), [](const Bundle& a, const Bundle& b) { return a.name < b.name; });
}
AssetBundleManifest::~AssetBundleManifest() = default;

const AssetBundleManifest::Bundle* AssetBundleManifest::Find(const std::string& name) const {
    // For an unknown name lower_bound stops at the next greater name or at the end, so both cases
    // are ruled out before the pointer is handed out. It points into m_Bundles and lives as long
    // as the manifest.
    auto it = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name, [](const Bundle& b, const std::string& n) { return b.name < n; });
    return it != m_Bundles.end() && it->name == name ? &*it : nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(m_Bundles.size());
    for (const Bundle& b : m_Bundles) names.push_back(b.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundleName) const {
    const Bundle* b = Find(bundleName);
    return b ? b->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundleName) const {
    const Bundle* b = Find(bundleName);
    return b ? b->allDependencies : std::vector<std::string>{};
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromDependencies(std::vector<Bundle> bundles) {
    std::map<std::string, std::vector<std::string>> direct;
    for (Bundle& b : bundles) {
        // unique drops only neighbouring repeats, so the sort has to come first. It also fixes the
        // order in which visit walks the dependencies, which keeps the transitive lists stable.
        std::sort(b.dependencies.begin(), b.dependencies.end());
        b.dependencies.erase(std::unique(b.dependencies.begin(), b.dependencies.end()), b.dependencies.end());
        // The map is filled completely before the walk starts, so a bundle may depend on one
        // listed after it.
        direct[b.name] = b.dependencies;
    }
    // Depth-first in name order: each bundle after everything it needs.
    for (Bundle& b : bundles) {
        std::vector<std::string> order;
        // path holds the chain from the starting bundle down to the current one, done the bundles
        // already in order. Starting path with the bundle itself makes a dependency on itself
        // count as a cycle.
        std::set<std::string> done, path{b.name};
        // Appends a dependency only after its own dependencies. If a needs b and c, and b needs c,
        // visiting a goes into b, then c: order becomes c, b, and the second meeting with c is
        // skipped.
        std::function<void(const std::string&)> visit = [&](const std::string& name) {
            for (const std::string& dep : direct[name]) {
                // Must come before the recursion: direct[name] would otherwise add an empty record
                // for an unknown bundle and hide the error.
                if (!direct.count(dep)) throw std::invalid_argument("\"" + name + "\" depends on \"" + dep + "\", which is not a bundle of the set");
                if (path.count(dep)) throw std::invalid_argument("bundles depend on each other in a cycle through \"" + dep + "\"");
                if (done.count(dep)) continue;
                path.insert(dep);
                visit(dep);
                // Off the chain again, so that another branch reaching the same bundle finds it in
                // done and is not taken for a cycle.
                path.erase(dep);
                done.insert(dep);
                order.push_back(dep);
            }
        };
        visit(b.name);
        b.allDependencies = std::move(order);
    }
    return std::make_shared<AssetBundleManifest>(std::move(bundles));
}

std::string AssetBundleManifest::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Bundle& b : m_Bundles)
        list.push_back({{"name", b.name}, {"dependencies", b.dependencies}, {"allDependencies", b.allDependencies}});
    return nlohmann::json{{"bundles", list}}.dump(1);
}

AssetLoader AssetBundleManifest::Loader() {
    return {"AssetBundleManifest", {}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                // With exceptions switched off, bad JSON comes back as a discarded value and is
                // reported through AssetError like the other faults.
                const nlohmann::json json = nlohmann::json::parse(f.bytes, nullptr, false);
                auto fail = [&](const std::string& where, const std::string& what) { throw AssetError(f.file, where, what); };
                if (json.is_discarded() || !json.is_object() || !json.contains("bundles") || !json["bundles"].is_array())
                    fail("", "expected {\"bundles\": [...]}");
                auto names = [&](const nlohmann::json& b, const char* key, const std::string& where) {
                    std::vector<std::string> out;
                    auto it = b.find(key);
                    // A missing list counts as empty; a member that is there but is not an array
                    // is an error.
                    if (it == b.end()) return out;
                    if (!it->is_array()) fail(where, std::string("expected an array \"") + key + "\"");
                    for (const auto& n : *it) {
                        if (!n.is_string()) fail(where, "expected bundle names");
                        out.push_back(n.get<std::string>());
                    }
                    return out;
                };
                std::vector<Bundle> bundles;
                const nlohmann::json& list = json["bundles"];
                for (size_t i = 0; i < list.size(); ++i) {
                    const std::string where = "/bundles/" + std::to_string(i);
                    const nlohmann::json& b = list[i];
                    if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) fail(where, "expected {\"name\": ...}");
                    bundles.push_back({b["name"].get<std::string>(), names(b, "dependencies", where), names(b, "allDependencies", where)});
                }
                return std::make_shared<AssetBundleManifest>(std::move(bundles));
            }};
}

}  // namespace Engine
