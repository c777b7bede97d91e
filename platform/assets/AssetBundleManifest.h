// The manifest of a bundle set: every bundle with its direct and its transitive dependencies. The
// manifest bundle holds it under the fixed name "AssetBundleManifest" (AssetBundle::MANIFEST_NAME).
// Bundles are listed by name; every transitive list puts a dependency before any bundle of the list
// that needs it, and is otherwise in name order, so it is a valid opening order and stable.
// A manifest never holds a cycle: one that names one (a bundle needing itself, two needing each
// other) is refused whole, so every walk through its lists ends.
//
//   {"bundles": [{"name": "ui/menu.bundle", "dependencies": ["ui/atlas.bundle"],
//                 "allDependencies": ["shared/fonts.bundle", "ui/atlas.bundle"]}]}
#pragma once

#include "platform/assets/AssetLoader.h"

#include <string>
#include <vector>

namespace Engine {

class AssetBundleManifest : public Object {
public:
    struct Bundle {
        std::string name;
        std::vector<std::string> dependencies;      // named by its assets' references
        std::vector<std::string> allDependencies;   // transitive, dependencies first
    };

    // Throws std::invalid_argument naming the cycle when the lists (direct or transitive) hold one.
    explicit AssetBundleManifest(std::vector<Bundle> bundles);
    ~AssetBundleManifest() override;

    // --- Queries ---------------------------------------------------------------------------
    std::vector<std::string> GetAllAssetBundles() const;                       // in name order
    std::vector<std::string> GetDirectDependencies(const std::string& bundleName) const;   // empty for an unknown name
    std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;

    // --- Format ----------------------------------------------------------------------------
    // From direct dependencies alone: computes the transitive lists. Throws std::invalid_argument
    // for a dependency cycle or a dependency on a bundle that is not in the set.
    static std::shared_ptr<AssetBundleManifest> FromDependencies(std::vector<Bundle> bundles);
    std::string ToJson() const;
    static AssetLoader Loader();   // reads ToJson's text; kind "AssetBundleManifest"

private:
    const Bundle* Find(const std::string& name) const;
    std::vector<std::string> FindCycle() const;   // the names around one cycle, the first repeated last; empty if none
    std::vector<Bundle> m_Bundles;   // by name
};

}  // namespace Engine
