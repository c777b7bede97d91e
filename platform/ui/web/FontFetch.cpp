// The page's fonts beyond its first download: fetched from fonts/<file> beside the page into the
// asset folder's fonts/ (the first place FontLibrary looks), once, in the background.
#include "platform/ui/FontFetch.h"
#include "platform/core/Application.h"

#include <emscripten/emscripten.h>

#include <string>

namespace Engine::FontFetch {

namespace {
// 0 not asked, 1 on its way, 2 there, 3 failed.
EM_JS(int, bh_font_state, (const char* name), {
    var fonts = Module.bhFonts || (Module.bhFonts = {});
    return fonts[UTF8ToString(name)] || 0;
});

EM_JS(void, bh_font_fetch, (const char* name, const char* folder), {
    var fonts = Module.bhFonts || (Module.bhFonts = {});
    var file = UTF8ToString(name), to = UTF8ToString(folder);
    fonts[file] = 1;
    fetch("fonts/" + encodeURIComponent(file)).then(function(response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.arrayBuffer();
    }).then(function(bytes) {
        Module.FS.mkdirTree(to);
        Module.FS.writeFile(to + "/" + file, new Uint8Array(bytes));
        fonts[file] = 2;
    }).catch(function(e) {
        console.warn("bridgeherd: the font " + file + " could not be fetched: " + e.message);
        fonts[file] = 3;
    });
});
}  // namespace

bool Pending(std::string_view fileName) { return bh_font_state(std::string(fileName).c_str()) == 1; }

bool Start(std::string_view fileName) {
    const std::string name(fileName);
    if (bh_font_state(name.c_str()) != 0) return false;
    bh_font_fetch(name.c_str(), (Application::dataPath() + "/fonts").c_str());
    return true;
}

}  // namespace Engine::FontFetch
