// The GUI's rich-text tags on arbitrary text (log lines reach the console from anywhere): the runs
// it makes must cover the text in order, views inside it, never past its end.
// Links: platform_gui
#include "platform/gui/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Engine::RichTextRun> runs;
    Engine::RichText::Parse(text, runs);
    const char* last = text.data();
    for (const Engine::RichTextRun& run : runs) {
        if (run.text.data() < last || run.text.data() + run.text.size() > text.data() + text.size()) std::abort();
        last = run.text.data() + run.text.size();
    }
    (void)Engine::RichText::HasTags(text);
    return 0;
}
