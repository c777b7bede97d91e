// The bundle builder: a description (bundle name -> files or folders of the resource folder's kinds)
// in, bundle files out, laid out by bundle name under an output folder, ready for a static web
// server. A bundle whose files name an asset of another bundle ({"asset": path}) depends on it; the
// manifest bundle records every bundle's dependencies without being told.
//
//   {"root": "content",                                   // the files' folder (default: the description's)
//    "manifest": "Linux",                                 // manifest bundle name (default: the output folder's name)
//    "bundles": {"ui/menu.bundle": ["ui/menu.json"], "ui/atlas.bundle": ["ui/textures"]}}
#pragma once

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/BundleArchive.h"

#include <map>
#include <string>
#include <vector>

namespace Tools {

struct BundleDescription {
    std::string root;                                           // folder the file names are relative to
    std::string manifest;                                       // manifest bundle name; empty: the output folder's name
    std::map<std::string, std::vector<std::string>> bundles;    // bundle name -> files and folders
    // Reads the JSON form above; relative roots are taken from the description's folder.
    // Throws std::invalid_argument naming the fault.
    static BundleDescription Read(const std::string& path);
};

struct BuildResult {
    std::vector<std::string> written;    // bundle files, manifest last
    std::vector<std::string> notes;      // references that no bundle holds (loaded from the resource folder)
    std::shared_ptr<Engine::AssetBundleManifest> manifest;
};

class BundleBuilder {
public:
    // Throws std::invalid_argument for a bad description or content, std::system_error for I/O.
    static BuildResult Build(const BundleDescription& description, const std::string& outputFolder);

    // The resource paths a file names with {"asset": path} (for the JSON kinds; none for others).
    static std::vector<std::string> ReferencesOf(const std::string& file, const std::string& bytes);
};

}  // namespace Tools
