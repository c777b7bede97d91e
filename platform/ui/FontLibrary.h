// Where font files are found. A search list of folders (each searched with its sub-folders),
// which the application may set; by default: the build's asset folder "fonts", the user's and the
// system's font folders. The default faces are named by file, also a setting:
// DejaVu Sans Bold for text, WenQuanYi Micro Hei as the fallback for Chinese.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class FontLibrary {
public:
    // --- Search list -----------------------------------------------------------------------
    static const std::vector<std::string>& searchPaths();
    static void SetSearchPaths(std::vector<std::string> folders);   // replaces the list
    static void AddSearchPath(std::string folder);                  // searched before the others
    static void ResetSearchPaths();                                 // back to the defaults

    // The first file of that name in the search list, or "" if there is none.
    static std::string Find(std::string_view fileName);

    // --- Default faces -----------------------------------------------------------------------
    static const std::string& defaultFontFile();       // "DejaVuSans-Bold.ttf"
    static const std::string& fallbackFontFile();      // "wqy-microhei.ttc" (face 0)
    static void SetDefaultFontFiles(std::string fontFile, std::string fallbackFile);
};

}  // namespace Engine
