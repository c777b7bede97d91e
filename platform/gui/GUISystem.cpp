#include "platform/gui/GUISystem.h"
#include "platform/gui/GUILayout.h"
#include "platform/gui/RichText.h"
#include "platform/gui/detail/GUIFonts.h"
#include "platform/gui/detail/GUIWindow.h"

#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"
#include "platform/host/WindowHost.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/ui/EventSystem.h"

#include <imgui.h>
#include <imgui_internal.h>   // GetContentRegionMaxAbs, ImTextCharFromUtf8
#include <imgui_stdlib.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <memory>
#include <vector>

namespace Engine {

namespace {

ImVec4 ToIm(const Color& c) { return {c.r, c.g, c.b, c.a}; }
ImU32 ToImU32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ToIm(c)); }

enum class GroupKind { Row, Scroll };

// What a Begin call must remember for its End call. Rows use the geometry, frame and splitter
// fields; scroll views use bound and the two push counts.
struct Group {
    GroupKind kind = GroupKind::Row;
    // Counted by PrepareItem. It decides whether the next item in a row needs SameLine, and tells
    // EndHorizontal whether the row stayed empty.
    int items = 0;
    ImVec2 start;
    float width = 0.f;
    float padding = 0.f;
    bool frame = false;
    Color background, border;
    // Borrowed from GUIState::splitters while a framed row is open; null for a row without a
    // frame.
    ImDrawListSplitter* splitter = nullptr;
    Vector2* bound = nullptr;          // scroll views: the caller's position
    // How many style pushes EndScrollView has to pop; they must match what BeginScrollView pushed.
    int styleVars = 0, styleColors = 0;
};

struct GUIState {
    bool installed = false;
    bool inPass = false;
    ImGuiContext* context = nullptr;
    GUISkin skin;
    detail::GUIFonts fonts;
    bool fontsReady = false;           // baked on the first pass with something to draw
    // Back ends, attached to the window host that is current when a pass first draws.
    WindowHost* attachedHost = nullptr;
    // This pass.
    std::vector<Group> groups;
    // Held by pointer because open groups keep raw pointers to their splitters, which must stay
    // valid when a nested frame makes this vector grow.
    std::vector<std::unique_ptr<ImDrawListSplitter>> splitters;   // pooled, one per open framed group
    int splittersInUse = 0;
    // Restarts at 0 each pass, so a control's ImGui ID depends on its place in the call order. A
    // control keeps its focus or drag between passes as long as the calls before it stay the same
    // in number.
    int controlId = 0;
    // In ImGui's coordinates, with rows counted from the top, unlike controls, which are stored
    // with the origin at the bottom left. EndScrollView adds its rectangle with or without a
    // frame.
    std::vector<ImVec4> boxes;         // framed rectangles drawn (min x, min y, max x, max y)
    std::vector<RichTextRun> runs;
    std::vector<GUIControl> controls;  // the last pass's, reused: the first controlCount are valid
    size_t controlCount = 0;
    std::string scratch;               // null-terminated copies of read-only texts
    // Figures.
    bool pointerOver = false;
    int64_t passes = 0;
    int vertices = 0;
};

GUIState& S() {
    static GUIState s;
    return s;
}

bool Ready() { return S().inPass; }

// --- Input: the engine's, so scripted and injected input reaches the GUI like a real mouse -------
void MapKeys(ImGuiIO& io) {
    const std::array<std::pair<ImGuiKey, KeyCode>, 17> map{{
        {ImGuiKey_Tab, KeyCode::Tab},           {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
        {ImGuiKey_RightArrow, KeyCode::RightArrow}, {ImGuiKey_UpArrow, KeyCode::UpArrow},
        {ImGuiKey_DownArrow, KeyCode::DownArrow}, {ImGuiKey_PageUp, KeyCode::PageUp},
        {ImGuiKey_PageDown, KeyCode::PageDown}, {ImGuiKey_Home, KeyCode::Home},
        {ImGuiKey_End, KeyCode::End},           {ImGuiKey_Delete, KeyCode::Delete},
        {ImGuiKey_Backspace, KeyCode::Backspace}, {ImGuiKey_Space, KeyCode::Space},
        {ImGuiKey_Enter, KeyCode::Return},      {ImGuiKey_Escape, KeyCode::Escape},
        {ImGuiKey_A, KeyCode::A},               {ImGuiKey_C, KeyCode::C},
        {ImGuiKey_V, KeyCode::V},
    }};
    // KeyMap holds indices into KeysDown, and FeedInput fills KeysDown by KeyCode, so the KeyCode
    // value itself is the index.
    for (const auto& [imKey, key] : map) io.KeyMap[imKey] = static_cast<int>(key);
}

// Must run after the SDL back end's NewFrame and before ImGui::NewFrame: the first writes some of
// the same fields, which are replaced here, and the second reads them.
void FeedInput(ImGuiIO& io) {
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, Screen::width())),
                            static_cast<float>(std::max(1, Screen::height())));
    io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
    // ImGui requires a positive time step, so a frame that reports 0 seconds is passed on as
    // 0.0001. Unscaled time keeps the GUI's timing independent of the game's time scale.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    const Vector3 mouse = Input::mousePosition();
    io.MousePos = ImVec2(mouse.x, io.DisplaySize.y - mouse.y);   // ImGui counts rows from the top
    // The Down query is included so that a button pressed and released between two passes still
    // shows as held for one pass; ImGui needs to see that state to register a click. The keys
    // below are treated the same way.
    for (int b = 0; b < 3; ++b)
        io.MouseDown[b] = Input::GetMouseButton(b) || Input::GetMouseButtonDown(b);
    const Vector2 wheel = Input::mouseScrollDelta();
    io.MouseWheel = wheel.y;
    io.MouseWheelH = wheel.x;
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
        io.KeysDown[k] = Input::GetKey(static_cast<KeyCode>(k)) || Input::GetKeyDown(static_cast<KeyCode>(k));
    io.KeyShift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    io.KeyCtrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    io.KeyAlt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    const std::string& typed = Input::inputString();
    if (!typed.empty()) io.AddInputCharactersUTF8(typed.c_str());
}

// --- Back ends -------------------------------------------------------------------------------
void DetachBackends() {
    GUIState& s = S();
    if (!s.attachedHost) return;
    ImGui_ImplOpenGL3_Shutdown();
    detail::DetachGUIWindow();
    s.attachedHost = nullptr;
}

// True when this pass draws pixels (a window or offscreen host with the GL renderer).
bool AttachBackends() {
    GUIState& s = S();
    WindowHost* host = WindowHost::current();
    const bool draws = host && Graphics::backend().drawsPixels();
    if (!draws) return false;
    if (s.attachedHost == host) return true;
    DetachBackends();
    if (!detail::AttachGUIWindow(*host)) return false;
    if (!ImGui_ImplOpenGL3_Init(detail::kGUIShadingLanguage)) {
        detail::DetachGUIWindow();
        Debug::LogWarning("The immediate-mode GUI could not set up its OpenGL renderer; it runs without drawing.");
        return false;
    }
    s.attachedHost = host;
    s.fonts.MarkTextureStale();
    return true;
}

// --- Layout helpers ----------------------------------------------------------------------------
// Where the controls of the innermost group must end (screen x): a row's own width less its
// padding, else the window's (the screen, or a scroll view's visible width).
float RightEdge() {
    const GUIState& s = S();
    const float window = ImGui::GetContentRegionMaxAbs().x;
    if (s.groups.empty() || s.groups.back().kind != GroupKind::Row) return window;
    const Group& g = s.groups.back();
    return (g.width > 0.f ? std::min(g.start.x + g.width, window) : window) - g.padding;
}

// Starts the next control. In a row it goes beside the last one, or, when `width` (0: not known)
// would take it past the row's right edge, onto a new line of the row.
void PrepareItem(float width = 0.f) {
    GUIState& s = S();
    if (!s.groups.empty()) {
        Group& g = s.groups.back();
        if (g.kind == GroupKind::Row && g.items > 0) {
            const float x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
            if (width <= 0.f || x + width <= RightEdge()) ImGui::SameLine();
        }
        ++g.items;
    }
    ImGui::PushID(++s.controlId);
}

size_t CharLength(const char* at, const char* end) {
    unsigned int c = 0;
    return static_cast<size_t>(std::max(ImTextCharFromUtf8(&c, at, end), 1));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where a line of `text` (no line break in it) with `room` pixels in the current font ends: at
// the last blank or just after the last "/" before the first character that does not fit, else
// at that character (a word longer than the room, or CJK text); the end if all fits.
const char* LineBreak(std::string_view text, float room) {
    const ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const char* const end = text.data() + text.size();
    const char* lastBreak = nullptr;   // a blank after a word (the break drops the blanks), or after a "/"
    float width = 0.f;
    bool inWord = false;
    for (const char* at = text.data(); at < end;) {
        unsigned int c = 0;
        const int length = std::max(ImTextCharFromUtf8(&c, at, end), 1);
        width += font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
        if (IsBlank(*at)) {
            if (inWord) lastBreak = at;
            inWord = false;
        } else {
            if (width > room) return lastBreak ? lastBreak : at;   // blanks past the edge cost nothing
            inWord = true;
            if (*at == '/' && at + 1 < end) lastBreak = at + 1;   // paths break after a folder
        }
        at += length;
    }
    return end;
}

// Draws one line of text (no line break in it) in the current font from the pen, breaking it so
// that nothing passes `right`. `lineStart`: the pen starts a line (else it goes on after the last
// item); afterwards, whether the text ended with a break.
void DrawWrapped(std::string_view text, float right, bool& lineStart) {
    const char* at = text.data();
    const char* const end = at + text.size();
    do {
        if (!lineStart) ImGui::SameLine(0.f, 0.f);
        const char* cut = at == end ? end : LineBreak({at, static_cast<size_t>(end - at)}, right - ImGui::GetCursorScreenPos().x);
        if (cut == at && at != end) {
            if (!lineStart) {              // no room left on this line: the next one
                ImGui::NewLine();
                lineStart = true;
                continue;
            }
            cut = at + CharLength(at, end);   // a line narrower than one character: one each
        }
        ImGui::TextUnformatted(at, cut);
        at = cut;
        lineStart = at != end;
        while (lineStart && at != end && IsBlank(*at)) ++at;   // blanks at a break go
    } while (at != end);
}

// `text` with line breaks put where its lines would pass `width` pixels in the current font.
void WrapInto(std::string& out, std::string_view text, float width) {
    out.clear();
    for (size_t from = 0;;) {
        const size_t newline = std::min(text.find('\n', from), text.size());
        std::string_view line = text.substr(from, newline - from);
        while (!line.empty()) {
            const char* cut = LineBreak(line, width);
            if (cut == line.data()) cut += CharLength(cut, line.data() + line.size());
            const auto taken = static_cast<size_t>(cut - line.data());
            out.append(line.substr(0, taken));
            line.remove_prefix(taken);
            while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
            if (!line.empty()) out += '\n';
        }
        if (newline == text.size()) return;
        out += '\n';
        from = newline + 1;
    }
}

void FinishItem() { ImGui::PopID(); }

// Notes the control just drawn (ImGui's last item) for FindControl.
void Record(GUIControl::Kind kind, std::string_view text) {
    GUIState& s = S();
    // Slots of earlier passes are overwritten, and the vector grows when a pass draws more
    // controls than it has held so far. Pointers from FindControl are therefore good until the
    // next pass.
    if (s.controlCount == s.controls.size()) s.controls.emplace_back();
    GUIControl& c = s.controls[s.controlCount++];
    const float height = ImGui::GetIO().DisplaySize.y;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    c.kind = kind;
    c.text.assign(text);
    c.min = Vector2(min.x, height - max.y);
    c.max = Vector2(max.x, height - min.y);
}

// Font and colour of one control, popped by its destructor.
struct StyleScope {
    explicit StyleScope(const GUIStyle& style, int sizeOverride = 0, const Color* colorOverride = nullptr) {
        ImGui::PushFont(S().fonts.FontFor(sizeOverride > 0 ? sizeOverride : style.fontSize, S().skin.defaultFontSize));
        ImGui::PushStyleColor(ImGuiCol_Text, ToIm(colorOverride ? *colorOverride : style.textColor));
    }
    ~StyleScope() {
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;
};

// Hands out the pool's next splitter, adding one when all are in use. Groups close in the reverse
// order of opening, so EndHorizontal gives one back by lowering splittersInUse.
ImDrawListSplitter* AcquireSplitter() {
    GUIState& s = S();
    if (s.splittersInUse == static_cast<int>(s.splitters.size()))
        s.splitters.push_back(std::make_unique<ImDrawListSplitter>());
    return s.splitters[s.splittersInUse++].get();
}

// The call's size wins over the style's when it is above 0; otherwise the style's fixed size
// applies, where 0 leaves the choice to the control.
float WidthOf(const GUIStyle& style, GUIOptions options) { return options.width > 0.f ? options.width : style.fixedWidth; }
float HeightOf(const GUIStyle& style, GUIOptions options) { return options.height > 0.f ? options.height : style.fixedHeight; }

const GUIStyle& StyleNamed(std::string_view name) {
    if (GUIStyle* style = S().skin.Find(name)) return *style;
    return S().skin.box;   // an unknown name draws as a box, as the look closest to what was asked
}

// Has to run while inPass is still true: outside a pass the End calls return without popping, and
// this loop would not end.
void CloseOpenGroups() {
    while (!S().groups.empty()) {
        if (S().groups.back().kind == GroupKind::Row) GUILayout::EndHorizontal();
        else GUILayout::EndScrollView();
    }
}

void ApplyBaseStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    // Without padding or border, the root window's content starts exactly at the screen's corner.
    // BeginScrollView pushes its own padding for its child window.
    style.WindowPadding = ImVec2(0.f, 0.f);
    style.WindowBorderSize = 0.f;
    style.ItemSpacing = ImVec2(4.f, 4.f);
    // The vertical 3 pixels count twice in a control's height; LineHeight falls back to the same 6
    // pixels when no context exists.
    style.FramePadding = ImVec2(6.f, 3.f);
    style.FrameRounding = 3.f;
    style.ChildRounding = 3.f;
    style.ScrollbarRounding = 3.f;
}
}  // namespace

// --- Start-up ------------------------------------------------------------------------------------
void GUISystem::Install(ModuleSetup& setup) {
    GUIState& s = S();
    if (s.installed) return;
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;          // no layout file: the GUI is rebuilt by code every pass
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;
    MapKeys(io);
    ImGui::StyleColorsDark();
    ApplyBaseStyle();
    s.skin.Reset();
    s.fontsReady = false;
    s.installed = true;
    setup.AddHook(FrameStage::Render, Delegate<void()>(&GUISystem::RunPass), HookOrder::GUI);
    EventSystem::SetCoveredTest(Delegate<bool(Vector2)>(&GUISystem::Covers));
}

void GUISystem::Shutdown() {
    GUIState& s = S();
    if (!s.installed) return;
    EventSystem::SetCoveredTest({});
    DetachBackends();
    s.fonts.Release();
    s.fontsReady = false;
    ImGui::DestroyContext(s.context);
    s.context = nullptr;
    s.groups.clear();
    s.splitters.clear();
    s.splittersInUse = 0;
    s.installed = false;
    s.pointerOver = false;
    s.passes = 0;
}

bool GUISystem::installed() { return S().installed; }
bool GUISystem::inPass() { return S().inPass; }
GUISkin& GUISystem::skin() { return S().skin; }
bool GUISystem::pointerOverGUI() { return S().pointerOver; }

bool GUISystem::Covers(Vector2 pixels) {
    const GUIState& s = S();
    // Besides skipping old rectangles, this guards the GetIO call below, which needs a live
    // context.
    if (!s.installed) return false;
    for (const GUIControl& c : controls())
        if (pixels.x >= c.min.x && pixels.x < c.max.x && pixels.y >= c.min.y && pixels.y < c.max.y) return true;
    // Controls were compared bottom-up; boxes are kept top-down, so the point's row is flipped
    // before the second test.
    const float y = ImGui::GetIO().DisplaySize.y - pixels.y;
    return std::any_of(s.boxes.begin(), s.boxes.end(), [&](const ImVec4& r) {
        return pixels.x >= r.x && y >= r.y && pixels.x < r.z && y < r.w;
    });
}
int64_t GUISystem::passes() { return S().passes; }
int GUISystem::drawnVertices() { return S().vertices; }
int GUISystem::bakedFontSizes() { return S().fonts.bakedSizes(); }

std::span<const GUIControl> GUISystem::controls() { return {S().controls.data(), S().controlCount}; }

// Compares the whole text, case included and with rich text tags still in it, because Record
// stores the text as the page passed it. Null when there is no match.
const GUIControl* GUISystem::FindControl(std::string_view text) {
    for (const GUIControl& c : controls())
        if (c.text == text) return &c;
    return nullptr;
}

// --- The pass ------------------------------------------------------------------------------------
void GUISystem::RunPass() {
    GUIState& s = S();
    if (!s.installed || s.inPass) return;
    // With nothing to call there is nothing to draw: no GUI frame, and the glyph atlas and the
    // renderer's GL objects wait for the first pass that needs them (most runs never show one).
    if (!FrameLoop::HasOnGUI()) {
        s.controlCount = 0;
        s.boxes.clear();
        s.pointerOver = false;
        s.vertices = 0;
        return;
    }
    if (!s.fontsReady) {
        s.fonts.Init();
        s.fontsReady = true;
    }
    const bool draws = AttachBackends();
    s.fonts.RebuildIfNeeded(draws);
    if (draws) {
        ImGui_ImplOpenGL3_NewFrame();
        detail::NewGUIWindowFrame();
    }
    ImGuiIO& io = ImGui::GetIO();
    FeedInput(io);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.f, 0.f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    constexpr ImGuiWindowFlags kRoot = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::Begin("##GUI", nullptr, kRoot);
    s.inPass = true;
    s.controlId = 0;
    s.controlCount = 0;
    s.boxes.clear();
    FrameLoop::CallOnGUI();
    CloseOpenGroups();                 // a page that threw mid-row leaves the pass balanced
    s.inPass = false;
    const ImVec2 mouse = io.MousePos;
    s.pointerOver = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive() ||
                    std::any_of(s.boxes.begin(), s.boxes.end(), [&](const ImVec4& r) {
                        return mouse.x >= r.x && mouse.y >= r.y && mouse.x < r.z && mouse.y < r.w;
                    });
    ImGui::End();
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    s.vertices = data ? data->TotalVtxCount : 0;
    // Nothing to draw (the overlay hidden) costs nothing: the back end's save and restore of the
    // GL state would read it back, which in a browser waits for the GPU to catch up.
    if (draws && data && s.vertices > 0) ImGui_ImplOpenGL3_RenderDrawData(data);
    ++s.passes;
}

// --- Groups --------------------------------------------------------------------------------------
void GUILayout::BeginHorizontal(std::string_view styleName, GUIOptions options) {
    if (Ready()) BeginHorizontal(StyleNamed(styleName), options);
}

// Opens a row as two nested ImGui groups: the inner one measures the content, the outer one covers
// the padding and frame as well, so the row counts as a single item in its parent.
void GUILayout::BeginHorizontal(const GUIStyle& style, GUIOptions options) {
    if (!Ready()) return;
    PrepareItem();
    GUIState& s = S();
    Group g;
    g.kind = GroupKind::Row;
    // Read after PrepareItem, whose SameLine may have moved the cursor.
    g.start = ImGui::GetCursorScreenPos();
    g.width = WidthOf(style, options);
    g.frame = style.frame;
    g.padding = style.frame ? style.padding : 0.f;
    g.background = style.background;
    g.border = style.border;
    ImGui::BeginGroup();
    if (g.frame) {
        // The frame's size is known only once the content is laid out, yet it must lie behind that
        // content. Content goes to channel 1 here, EndHorizontal draws the frame into channel 0,
        // and Merge puts channel 0 first.
        g.splitter = AcquireSplitter();
        g.splitter->Split(ImGui::GetWindowDrawList(), 2);
        g.splitter->SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
    }
    ImGui::SetCursorScreenPos(ImVec2(g.start.x + g.padding, g.start.y + g.padding));
    ImGui::BeginGroup();
    // Pushed last, so the PrepareItem call above counted this row in its parent and not in itself.
    s.groups.push_back(g);
}

// Ignored when the innermost open group isn't a row, so a mismatched call doesn't close a scroll
// view.
void GUILayout::EndHorizontal() {
    GUIState& s = S();
    if (!Ready() || s.groups.empty() || s.groups.back().kind != GroupKind::Row) return;
    const Group g = s.groups.back();
    s.groups.pop_back();
    ImGui::EndGroup();
    const ImVec2 innerMax = g.items > 0 ? ImGui::GetItemRectMax() : ImVec2(g.start.x + g.padding, g.start.y + g.padding);
    // The row is as wide as its content plus padding, or the asked width if that is larger. With
    // start.x 10, padding 4 and content ending at 110, the content gives 110 + 4 - 10 = 104; an
    // asked width of 200 wins and gives 200.
    const float width = std::max(innerMax.x + g.padding - g.start.x, g.width);
    ImGui::SetCursorScreenPos(ImVec2(g.start.x, innerMax.y));
    // An invisible item that stretches the outer group to the full width and adds the bottom
    // padding, so whatever follows is placed clear of the frame.
    ImGui::Dummy(ImVec2(width, g.padding));
    const ImVec2 max(g.start.x + width, innerMax.y + g.padding);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (g.splitter) {
        g.splitter->SetCurrentChannel(list, 0);
        if (g.width > 0.f || g.items > 0) {
            list->AddRectFilled(g.start, max, ToImU32(g.background), 3.f);
            list->AddRect(g.start, max, ToImU32(g.border), 3.f);
        }
        g.splitter->Merge(list);
        --s.splittersInUse;
    }
    if (g.frame && max.x > g.start.x) s.boxes.push_back(ImVec4(g.start.x, g.start.y, max.x, max.y));
    ImGui::EndGroup();
    FinishItem();
}

void GUILayout::BeginScrollView(Vector2& position, std::string_view styleName, GUIOptions options) {
    if (Ready()) BeginScrollView(position, StyleNamed(styleName), options);
}

// Opens an ImGui child window and keeps its scroll offset and the caller's vector in step. The
// vector is held by address until EndScrollView, so it must live at least that long.
void GUILayout::BeginScrollView(Vector2& position, const GUIStyle& style, GUIOptions options) {
    if (!Ready()) return;
    PrepareItem();
    GUIState& s = S();
    const GUISkin& skin = s.skin;
    Group g;
    g.kind = GroupKind::Scroll;
    g.bound = &position;
    // Tests against 0 rather than above it, so a negative height passes through; ImGui takes that
    // as a distance to keep from the bottom of the free area. A height of 0 fills what is left.
    const float height = options.height != 0.f ? options.height : style.fixedHeight;
    const ImVec2 size(WidthOf(style, options), height);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ToIm(style.frame ? style.background : Color::Clear()));
    ImGui::PushStyleColor(ImGuiCol_Border, ToIm(style.border));
    g.styleColors = 2;
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, style.frame ? 1.f : 0.f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(style.padding, style.padding));
    // ImGui has one thickness for both scrollbars, so the larger of the two styles is used, with 4
    // pixels as the least: 15 and 0 give 15, 0 and 0 give 4.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize,
                        std::max({skin.verticalScrollbar.fixedWidth, skin.horizontalScrollbar.fixedHeight, 4.f}));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize,
                        std::max({skin.verticalScrollbarThumb.fixedHeight, skin.horizontalScrollbarThumb.fixedWidth, 4.f}));
    g.styleVars = 4;
    // Scroll views share this name and are told apart by the ID that PrepareItem pushed.
    // AlwaysUseWindowPadding is needed because ImGui otherwise drops the padding of a child
    // without a border.
    ImGui::BeginChild("##scroll", size, style.frame, ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_AlwaysUseWindowPadding);
    // The caller may have moved the vector since the last pass: scroll there (ImGui applies it
    // at the next pass, so until then the caller's value stands).
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID keyX = ImGui::GetID("##x"), keyY = ImGui::GetID("##y"), keyPending = ImGui::GetID("##pending");
    // An exact comparison works because EndScrollView stored the very values it left in the
    // vector; a difference means the caller changed it. If y goes from 0 to 120, this pass asks
    // ImGui for 120 and marks it pending, and EndScrollView leaves 120 alone. In the next pass the
    // values match, and ImGui's real offset, limited to the content, is copied back.
    const bool moved = storage->GetFloat(keyX, 0.f) != position.x || storage->GetFloat(keyY, 0.f) != position.y;
    if (moved) {
        ImGui::SetScrollX(position.x);
        ImGui::SetScrollY(position.y);
        storage->SetBool(keyPending, true);
    } else {
        storage->SetBool(keyPending, false);
    }
    s.groups.push_back(g);
}

void GUILayout::EndScrollView() {
    GUIState& s = S();
    if (!Ready() || s.groups.empty() || s.groups.back().kind != GroupKind::Scroll) return;
    const Group g = s.groups.back();
    s.groups.pop_back();
    // Read before EndChild, while the child is still the current window: the storage, the IDs and
    // the scroll offset all belong to it.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    if (!storage->GetBool(ImGui::GetID("##pending"), false)) {
        g.bound->x = ImGui::GetScrollX();
        g.bound->y = ImGui::GetScrollY();
    }
    storage->SetFloat(ImGui::GetID("##x"), g.bound->x);
    storage->SetFloat(ImGui::GetID("##y"), g.bound->y);
    ImGui::EndChild();
    ImGui::PopStyleVar(g.styleVars);
    ImGui::PopStyleColor(g.styleColors);
    // After EndChild the last item is the child window itself, so this is the visible area and not
    // the scrolled content.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    s.boxes.push_back(ImVec4(min.x, min.y, max.x, max.y));
    FinishItem();
}

// --- Controls ------------------------------------------------------------------------------------
bool GUILayout::Button(std::string_view text, GUIOptions options) {
    return Ready() && Button(text, S().skin.button, options);
}

bool GUILayout::Button(std::string_view text, const GUIStyle& style, GUIOptions options) {
    if (!Ready()) return false;
    GUIState& s = S();
    s.fonts.NoteGlyphs(text);
    float width = WidthOf(style, options);
    if (width <= 0.f) {   // as ImGui sizes it: the label (up to a "##") and the frame's padding
        const ImFont* font = s.fonts.FontFor(style.fontSize, s.skin.defaultFontSize);
        const std::string_view shown = text.substr(0, text.find("##"));
        width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.f, shown.data(), shown.data() + shown.size()).x +
                ImGui::GetStyle().FramePadding.x * 2.f;
    }
    PrepareItem(width);
    bool clicked = false;
    {
        StyleScope scope(style);
        s.scratch.assign(text);
        clicked = ImGui::Button(s.scratch.c_str(), ImVec2(WidthOf(style, options), HeightOf(style, options)));
    }
    Record(GUIControl::Kind::Button, text);
    FinishItem();
    return clicked;
}

void GUILayout::Label(std::string_view text, GUIOptions options) {
    if (Ready()) Label(text, S().skin.label, options);
}

void GUILayout::Label(std::string_view text, const GUIStyle& style, GUIOptions options) {
    if (!Ready()) return;
    GUIState& s = S();
    s.fonts.NoteGlyphs(text);
    PrepareItem();
    const float width = WidthOf(style, options);
    // Long lines wrap at the edge of the row, scroll view or screen (or at the width asked for).
    float right = RightEdge();
    if (width > 0.f) right = std::min(right, ImGui::GetCursorScreenPos().x + width);
    ImGui::BeginGroup();
    bool lineStart = true;
    if (style.richText && RichText::HasTags(text)) {
        RichText::Parse(text, s.runs);
        for (const RichTextRun& run : s.runs) {
            StyleScope scope(style, run.size, run.color ? &*run.color : nullptr);
            DrawWrapped(run.text, right, lineStart);
            lineStart = lineStart || run.lineBreak;
        }
    } else {
        StyleScope scope(style);
        for (size_t from = 0;;) {   // a line break at the very end starts no line, as in ImGui
            const size_t newline = std::min(text.find('\n', from), text.size());
            lineStart = true;
            DrawWrapped(text.substr(from, newline - from), right, lineStart);
            if (newline + 1 >= text.size()) break;
            from = newline + 1;
        }
    }
    if (width > 0.f) {
        const float drawn = ImGui::GetItemRectMax().x - ImGui::GetItemRectMin().x;
        if (drawn < width) {
            ImGui::SameLine(0.f, 0.f);
            ImGui::Dummy(ImVec2(width - drawn, 1.f));
        }
    }
    ImGui::EndGroup();
    Record(GUIControl::Kind::Label, text);
    FinishItem();
}

// Edits the caller's string in place and returns true in a pass that changed it; Record then
// stores the new text. The label after ## is hidden, and the ID pushed by PrepareItem tells fields
// apart.
bool GUILayout::TextField(std::string& text, GUIOptions options) {
    if (!Ready()) return false;
    GUIState& s = S();
    const GUIStyle& style = s.skin.textField;
    s.fonts.NoteGlyphs(text);
    PrepareItem();
    bool edited = false;
    {
        StyleScope scope(style);
        const float width = WidthOf(style, options);
        // A width of -FLT_MIN is ImGui's way to ask for everything up to the right edge.
        ImGui::SetNextItemWidth(width > 0.f ? width : -FLT_MIN);
        edited = ImGui::InputText("##field", &text);
    }
    Record(GUIControl::Kind::TextField, text);
    FinishItem();
    return edited;
}

namespace {
// The height that shows every line of `text` (unless a height is asked for), with the width given.
ImVec2 TextAreaSize(const GUIStyle& style, GUIOptions options, std::string_view text, float width) {
    float height = options.height > 0.f ? options.height : style.fixedHeight;
    if (height <= 0.f) {
        const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
        height = lines * ImGui::GetTextLineHeight() + ImGui::GetStyle().FramePadding.y * 2.f;
    }
    return ImVec2(width > 0.f ? width : -FLT_MIN, height);
}
}  // namespace

bool GUILayout::TextArea(std::string& text, GUIOptions options) {
    if (!Ready()) return false;
    GUIState& s = S();
    const GUIStyle& style = s.skin.textArea;
    s.fonts.NoteGlyphs(text);
    PrepareItem();
    bool edited = false;
    {
        StyleScope scope(style);
        edited = ImGui::InputTextMultiline("##area", &text, TextAreaSize(style, options, text, WidthOf(style, options)));
    }
    Record(GUIControl::Kind::TextArea, text);
    FinishItem();
    return edited;
}

void GUILayout::TextArea(std::string_view text, GUIOptions options) {
    if (!Ready()) return;
    GUIState& s = S();
    const GUIStyle& style = s.skin.textArea;
    s.fonts.NoteGlyphs(text);
    float width = WidthOf(style, options);
    PrepareItem(width);
    {
        StyleScope scope(style);
        // As wide as the room left (or as asked), its lines wrapped to fit inside the frame.
        if (width <= 0.f) width = std::max(RightEdge() - ImGui::GetCursorScreenPos().x, 4.f * ImGui::GetFontSize());
        WrapInto(s.scratch, text, width - ImGui::GetStyle().FramePadding.x * 2.f - 2.f);
        ImGui::InputTextMultiline("##area", s.scratch.data(), s.scratch.size() + 1, TextAreaSize(style, options, s.scratch, width),
                                  ImGuiInputTextFlags_ReadOnly);
    }
    Record(GUIControl::Kind::TextArea, text);
    FinishItem();
}

// Usable outside a pass and before Install. A 16-pixel font gives 16 + 6 = 22, and a fixedHeight
// of 30 raises that to 30.
float GUILayout::LineHeight(const GUIStyle& style) {
    const int size = style.fontSize > 0 ? style.fontSize : S().skin.defaultFontSize;
    const float frame = S().installed ? ImGui::GetStyle().FramePadding.y * 2.f : 6.f;
    return std::max(static_cast<float>(size) + frame, style.fixedHeight);
}

}  // namespace Engine
