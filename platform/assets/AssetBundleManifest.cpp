/*
 * Holds which bundles need which others, answers questions about it by name, and converts it to
 * and from JSON. The constructor sorts the bundles and rejects cycles, so both ways in,
 * FromDependencies and the Loader, end in the same checks. The sorted order is what Find relies
 * on, and with it every lookup. FromDependencies computes the full dependency lists from the
 * direct ones, whereas the Loader takes both lists as the file gives them.
 */
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace Engine {

AssetBundleManifest::AssetBundleManifest(std::vector<Bundle> bundles) : Object("AssetBundleManifest"), m_Bundles(std::move(bundles)) {
    std::sort(m_Bundles.begin(), m_Bundles.end(), [](const Bundle& a, const Bundle& b) { return a.name < b.name; });
    // Must follow the sort, because FindCycle looks names up with Find.
    if (const std::vector<std::string> cycle = FindCycle(); !cycle.empty()) {
        std::string text;
        for (const std::string& name : cycle) text += (text.empty() ? "\"" : " -> \"") + name + "\"";
        throw std::invalid_argument("bundles depend on each other in a cycle: " + text);
    }
}
AssetBundleManifest::~AssetBundleManifest() = default;

const AssetBundleManifest::Bundle* AssetBundleManifest::Find(const std::string& name) const {
    // A binary search, correct only while m_Bundles is sorted by name. It stops at the first name
    // not less than the wanted one, which may be a different name, hence the comparison below.
    auto it = std::lower_bound(m_Bundles.begin(), m_Bundles.end(), name, [](const Bundle& b, const std::string& n) { return b.name < n; });
    return it != m_Bundles.end() && it->name == name ? &*it : nullptr;
}

// Depth first over both lists of every bundle, with a stack of our own: a manifest comes from
// outside, and a chain of a hundred thousand bundles must not exhaust the thread's stack.
std::vector<std::string> AssetBundleManifest::FindCycle() const {
    // Turns names into indices, so the walk needs no more lookups. Names that are not in the
    // manifest are left out here and cause no error. A name in both lists appears twice, which is
    // harmless: by the second time it is marked Done.
    std::vector<std::vector<size_t>> needs(m_Bundles.size());
    for (size_t i = 0; i < m_Bundles.size(); ++i) {
        for (const auto* list : {&m_Bundles[i].dependencies, &m_Bundles[i].allDependencies})
            for (const std::string& name : *list)
                if (const Bundle* b = Find(name)) needs[i].push_back(static_cast<size_t>(b - m_Bundles.data()));
    }
    // OnPath means the bundle is on the current chain, so reaching it again closes a cycle. Done
    // means everything it needs was followed without finding one, so it is not entered again.
    enum class Mark : uint8_t { Unseen, OnPath, Done };
    std::vector<Mark> marks(m_Bundles.size(), Mark::Unseen);
    struct Step {
        size_t bundle;
        size_t next = 0;   // the next of its needs to follow
    };
    std::vector<Step> path;
    for (size_t start = 0; start < m_Bundles.size(); ++start) {
        if (marks[start] != Mark::Unseen) continue;
        path.push_back({start});
        marks[start] = Mark::OnPath;
        while (!path.empty()) {
            Step& top = path.back();
            if (top.next == needs[top.bundle].size()) {
                marks[top.bundle] = Mark::Done;
                path.pop_back();
                continue;
            }
            // The position moves on before the need is followed, so the walk resumes with the next
            // one when this bundle is back on top.
            const size_t need = needs[top.bundle][top.next++];
            if (marks[need] == Mark::OnPath) {
                std::vector<std::string> cycle;
                // Cuts off the lead-in: if the path is a, b, c and c needs b, the result is b, c,
                // b.
                auto from = std::find_if(path.begin(), path.end(), [&](const Step& s) { return s.bundle == need; });
                for (; from != path.end(); ++from) cycle.push_back(m_Bundles[from->bundle].name);
                cycle.push_back(m_Bundles[need].name);
                return cycle;
            }
            if (marks[need] == Mark::Unseen) {
                marks[need] = Mark::OnPath;
                path.push_back({need});   // `top` is not used past here
            }
        }
    }
    return {};
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(m_Bundles.size());
    for (const Bundle& b : m_Bundles) names.push_back(b.name);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundleName) const {
    const Bundle* b = Find(bundleName);
    // An unknown bundle gives the same empty list as one without dependencies.
    return b ? b->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundleName) const {
    const Bundle* b = Find(bundleName);
    return b ? b->allDependencies : std::vector<std::string>{};
}

// Fills in allDependencies from dependencies; what the caller put in allDependencies is
// overwritten. Throws std::invalid_argument for a dependency outside the set and for a cycle.
std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromDependencies(std::vector<Bundle> bundles) {
    std::map<std::string, std::vector<std::string>> direct;
    for (Bundle& b : bundles) {
        std::sort(b.dependencies.begin(), b.dependencies.end());
        b.dependencies.erase(std::unique(b.dependencies.begin(), b.dependencies.end()), b.dependencies.end());
        direct[b.name] = b.dependencies;
    }
    // Depth-first in name order: each bundle after everything it needs.
    for (Bundle& b : bundles) {
        std::vector<std::string> order;
        // The path starts with the bundle itself, so a bundle that depends on itself is caught as
        // a cycle.
        std::set<std::string> done, path{b.name};
        std::function<void(const std::string&)> visit = [&](const std::string& name) {
            for (const std::string& dep : direct[name]) {
                // Checked before visit(dep) runs, because direct[dep] would otherwise quietly add
                // an unknown name with no dependencies.
                if (!direct.count(dep)) throw std::invalid_argument("\"" + name + "\" depends on \"" + dep + "\", which is not a bundle of the set");
                if (path.count(dep)) throw std::invalid_argument("bundles depend on each other in a cycle through \"" + dep + "\"");
                if (done.count(dep)) continue;
                path.insert(dep);
                visit(dep);
                path.erase(dep);
                done.insert(dep);
                // Appended after its own needs. If a needs b and c, and both need d, then a gets
                // d, b, c: d is listed once, ahead of both.
                order.push_back(dep);
            }
        };
        visit(b.name);
        b.allDependencies = std::move(order);
    }
    return std::make_shared<AssetBundleManifest>(std::move(bundles));
}

std::string AssetBundleManifest::ToJson() const {
    // Made an array explicitly, so a manifest without bundles writes [] and not null, which the
    // Loader would reject.
    nlohmann::json list = nlohmann::json::array();
    for (const Bundle& b : m_Bundles)
        list.push_back({{"name", b.name}, {"dependencies", b.dependencies}, {"allDependencies", b.allDependencies}});
    return nlohmann::json{{"bundles", list}}.dump(1);
}

AssetLoader AssetBundleManifest::Loader() {
    return {"AssetBundleManifest", {}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                // With exceptions turned off, malformed text gives a discarded value, which the
                // check below reports together with a wrong shape.
                const nlohmann::json json = nlohmann::json::parse(f.bytes, nullptr, false);
                // Always throws, so the code after each check can rely on what was checked.
                auto fail = [&](const std::string& where, const std::string& what) { throw AssetError(f.file, where, what); };
                if (json.is_discarded() || !json.is_object() || !json.contains("bundles") || !json["bundles"].is_array())
                    fail("", "expected {\"bundles\": [...]}");
                auto names = [&](const nlohmann::json& b, const char* key, const std::string& where) {
                    std::vector<std::string> out;
                    auto it = b.find(key);
                    // A missing list counts as empty; one that is present but not an array of
                    // strings is an error.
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
                    // Points at the faulty element in the message: the third bundle is
                    // "/bundles/2".
                    const std::string where = "/bundles/" + std::to_string(i);
                    const nlohmann::json& b = list[i];
                    if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) fail(where, "expected {\"name\": ...}");
                    bundles.push_back({b["name"].get<std::string>(), names(b, "dependencies", where), names(b, "allDependencies", where)});
                }
                try {
                    return std::make_shared<AssetBundleManifest>(std::move(bundles));
                } catch (const std::invalid_argument& e) {
                    // The constructor knows nothing of files, so its complaint about a cycle is
                    // turned into an AssetError that names this one.
                    throw AssetError(f.file, "", e.what());
                }
            }};
}

}  // namespace Engine
