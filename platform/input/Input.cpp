/*
 * Turns raw key, text, mouse, scroll and touch events into a per-frame snapshot that static
 * queries read. The Queue methods only append to a list in one shared state object, so nothing
 * they add is visible until BeginFrame runs. BeginFrame clears the one-frame values, replays the
 * touch events held over from the previous frame, then applies the new queue in arrival order.
 * Keys and mouse buttons share the same held, down and up tables. The tail of the code converts
 * key codes to and from lower-case names and provides the module that hooks BeginFrame into the
 * input stage.
 */
#include "platform/input/Input.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace Engine {

namespace {
constexpr size_t KeyCount = static_cast<size_t>(KeyCode::Count);

// One flat record serves every kind of event, and only the fields its kind needs are read back.
// QueueKey and QueueMouseButton fill it by position (kind, key, button, down), so reordering the
// first four fields would break them.
struct QueuedEvent {
    enum class Kind { Key, Text, MouseButton, MouseMove, Scroll, Touch } kind;
    KeyCode key = KeyCode::None;
    int button = 0;
    bool down = false;
    Vector2 position{0.f};
    float scroll = 0.f;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    std::string text;
};

// A touch and what happened to it in this frame.
struct TouchSlot {
    Touch touch;
    bool begun = false;   // began this frame: it shows Began for the whole frame
    bool ended = false;   // ended or was cancelled this frame: it goes at the next one
};

struct InputState {
    std::array<bool, KeyCount> held{}, down{}, up{};
    Vector2 mouse{0.f}, mouseDelta{0.f}, scroll{0.f};
    std::vector<TouchSlot> touches;
    // BeginFrame swaps queue into applying and empties it after the replay, so applying holds
    // events only while BeginFrame runs and both buffers keep their capacity.
    std::vector<QueuedEvent> queue, applying;
    // Touch events held over to the next frame, so that every phase is seen for at least one
    // frame (a tap that begins and ends between two frames still shows Began, then Ended).
    std::vector<QueuedEvent> carried, carriedNow;
    std::vector<int> carriedFingers;   // fingers with a held-over event this frame: later ones wait too
    std::string text;
    bool multiTouch = true, touchSupported = false, mouseSeen = false;
};

// Built on the first call, so events can be queued before any other setup has touched the state.
InputState& S() {
    static InputState s;
    return s;
}

size_t K(KeyCode k) { return static_cast<size_t>(k); }

// Other buttons map to None, which SetKey refuses to write. Queries for them therefore read a slot
// that stays false.
KeyCode MouseKey(int button) {
    return button == 0 ? KeyCode::Mouse0 : button == 1 ? KeyCode::Mouse1 : button == 2 ? KeyCode::Mouse2 : KeyCode::None;
}

// Edges are recorded only when the held state really changes, so a repeated press of a held key
// does not set down again. A press and release within one frame leave down and up both true and
// held false.
void SetKey(InputState& s, KeyCode key, bool isDown) {
    if (key == KeyCode::None) return;
    if (isDown && !s.held[K(key)]) s.down[K(key)] = true;
    if (!isDown && s.held[K(key)]) s.up[K(key)] = true;
    s.held[K(key)] = isDown;
}

// Holds an event for the next frame and marks its finger, so that the finger's later events in
// this frame queue up behind it.
void Carry(InputState& s, const QueuedEvent& e) {
    s.carried.push_back(e);
    if (std::find(s.carriedFingers.begin(), s.carriedFingers.end(), e.finger) == s.carriedFingers.end())
        s.carriedFingers.push_back(e.finger);
}

// Lets a finger show one phase step per frame and carries over what does not fit. With Began,
// Ended, Began, Ended queued in one frame, the first frame shows Began, the second Ended, the
// third Began again and the fourth Ended.
void ApplyTouch(InputState& s, const QueuedEvent& e) {
    if (std::find(s.carriedFingers.begin(), s.carriedFingers.end(), e.finger) != s.carriedFingers.end()) {
        Carry(s, e);   // keeps this finger's events in order
        return;
    }
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const TouchSlot& t) { return t.touch.fingerId == e.finger; });
    switch (e.phase) {
        case TouchPhase::Began:
            if (it == s.touches.end()) {
                s.touches.push_back({{e.finger, e.position, {0.f, 0.f}, TouchPhase::Began, 1}, true, false});
            } else if (it->ended) {
                Carry(s, e);   // the end must be seen first
            } else {           // began again without an end: a new tap of the same finger
                *it = {{e.finger, e.position, {0.f, 0.f}, TouchPhase::Began, it->touch.tapCount + 1}, true, false};
            }
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (it == s.touches.end()) return;
            if (it->ended) { Carry(s, e); return; }
            // Deltas add up over several moves in a frame, so deltaPosition spans the whole
            // frame's travel while position holds the last point.
            it->touch.deltaPosition += e.position - it->touch.position;
            it->touch.position = e.position;
            // A touch that began this frame keeps showing Began even though its position has
            // already moved on.
            if (!it->begun) it->touch.phase = e.phase;
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // An end for a finger with no slot is dropped. This also absorbs a duplicate end,
            // which is carried once and then finds its slot erased.
            if (it == s.touches.end()) return;
            if (it->begun || it->ended) { Carry(s, e); return; }
            it->touch.deltaPosition += e.position - it->touch.position;
            it->touch.position = e.position;
            it->touch.phase = e.phase;
            // The slot stays in the list so that the final phase can be read during this frame;
            // the next BeginFrame erases it.
            it->ended = true;
            return;
    }
}

void Apply(InputState& s, const QueuedEvent& e) {
    switch (e.kind) {
        case QueuedEvent::Kind::Key: SetKey(s, e.key, e.down); break;
        case QueuedEvent::Kind::Text: s.text += e.text; break;
        case QueuedEvent::Kind::MouseButton: SetKey(s, MouseKey(e.button), e.down); s.mouseSeen = true; break;
        case QueuedEvent::Kind::MouseMove:
            // Summing the steps gives the frame's total motion: from (10, 10), moves to (14, 10)
            // and (15, 12) add (4, 0) and (1, 2), making (5, 2). The delta must be taken before
            // the position is overwritten.
            s.mouseDelta += e.position - s.mouse;
            s.mouse = e.position;
            s.mouseSeen = true;
            break;
        case QueuedEvent::Kind::Scroll: s.scroll.y += e.scroll; break;
        case QueuedEvent::Kind::Touch: ApplyTouch(s, e); break;
    }
}
}  // namespace

bool Input::GetKey(KeyCode k) { return S().held[K(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().down[K(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().up[K(k)]; }
bool Input::anyKey() { const auto& h = S().held; return std::any_of(h.begin(), h.end(), [](bool b) { return b; }); }
bool Input::anyKeyDown() { const auto& d = S().down; return std::any_of(d.begin(), d.end(), [](bool b) { return b; }); }
// The reference points at the shared buffer, which the next BeginFrame clears, so copy the text to
// keep it longer.
const std::string& Input::inputString() { return S().text; }

bool Input::GetMouseButton(int b) { return GetKey(MouseKey(b)); }
bool Input::GetMouseButtonDown(int b) { return GetKeyDown(MouseKey(b)); }
bool Input::GetMouseButtonUp(int b) { return GetKeyUp(MouseKey(b)); }
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0.f}; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
// A mouse is assumed until touch support is declared; after that, a mouse move or button event
// must have been applied first.
bool Input::mousePresent() { return S().mouseSeen || !S().touchSupported; }

float Input::GetAxis(std::string_view name) {
    InputState& s = S();
    if (name == "Mouse ScrollWheel") return s.scroll.y * 0.1f;
    if (name == "Mouse X") return s.mouseDelta.x * 0.1f;
    if (name == "Mouse Y") return s.mouseDelta.y * 0.1f;
    // Each direction counts once however many of its keys are held, and opposite directions
    // cancel: D with RightArrow gives 1, D with A gives 0.
    auto axis = [&](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        return (s.held[K(pos1)] || s.held[K(pos2)] ? 1.f : 0.f) - (s.held[K(neg1)] || s.held[K(neg2)] ? 1.f : 0.f);
    };
    if (name == "Horizontal") return axis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return axis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    return 0.f;
}

int Input::touchCount() {
    const InputState& s = S();
    // With multi-touch off, further fingers are still tracked but hidden, so turning it back on
    // reveals those still in the list.
    return s.multiTouch ? static_cast<int>(s.touches.size()) : std::min<int>(1, static_cast<int>(s.touches.size()));
}

// The bound is touchCount, not the list size, so index 1 throws while multi-touch is off. Indices
// shift when an earlier touch is erased; follow a finger across frames by its fingerId.
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) throw std::out_of_range("Input::GetTouch: index " + std::to_string(index));
    return S().touches[static_cast<size_t>(index)].touch;
}

bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool e) { S().multiTouch = e; }
bool Input::touchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool v) { S().touchSupported = v; }

void Input::QueueKey(KeyCode key, bool down) { S().queue.push_back({QueuedEvent::Kind::Key, key, 0, down}); }
void Input::QueueText(std::string_view text) {
    QueuedEvent e{QueuedEvent::Kind::Text};
    // The event outlives this call, so it must own a copy of the viewed text.
    e.text = std::string(text);
    S().queue.push_back(std::move(e));
}
void Input::QueueMouseButton(int button, bool down) { S().queue.push_back({QueuedEvent::Kind::MouseButton, KeyCode::None, button, down}); }
void Input::QueueMouseMove(Vector2 p) {
    QueuedEvent e{QueuedEvent::Kind::MouseMove};
    e.position = p;
    S().queue.push_back(std::move(e));
}
void Input::QueueScroll(float d) {
    QueuedEvent e{QueuedEvent::Kind::Scroll};
    e.scroll = d;
    S().queue.push_back(std::move(e));
}
void Input::QueueTouch(int finger, TouchPhase phase, Vector2 p) {
    QueuedEvent e{QueuedEvent::Kind::Touch};
    e.finger = finger;
    e.phase = phase;
    e.position = p;
    S().queue.push_back(std::move(e));
}

void Input::QueuePointer(Vector2 p, bool down) {
    QueueMouseMove(p);
    QueueMouseButton(0, down);
    QueueTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p);
}

// Must run once per frame before the queries: a second run would clear the down and up edges and
// advance the touch phases again.
void Input::BeginFrame() {
    InputState& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.scroll = {0.f, 0.f};
    s.mouseDelta = {0.f, 0.f};
    s.text.clear();
    // Touches that ended last frame are gone; the rest are stationary until they move.
    std::erase_if(s.touches, [](const TouchSlot& t) { return t.ended; });
    for (auto& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {0.f, 0.f};
        t.begun = false;
    }

    // Held-over touch events first, then this frame's queue, each in the order they came.
    s.carriedNow.swap(s.carried);
    // Cleared before the replay, otherwise ApplyTouch would see each finger as still waiting and
    // carry its events over forever. Carry appends to the list just swapped out, so the loop below
    // never iterates a vector that is growing.
    s.carriedFingers.clear();
    for (const QueuedEvent& e : s.carriedNow) Apply(s, e);
    s.carriedNow.clear();
    s.applying.swap(s.queue);
    for (const QueuedEvent& e : s.applying) Apply(s, e);
    s.applying.clear();
}

// Held keys are dropped without reporting an up edge, and pending events are discarded. The
// touchSupported flag is kept.
void Input::Reset() {
    InputState& s = S();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.mouse = s.mouseDelta = s.scroll = {0.f, 0.f};
    s.touches.clear();
    s.queue.clear();
    s.carried.clear();
    s.carriedFingers.clear();
    s.text.clear();
    s.multiTouch = true;
    s.mouseSeen = false;
}

namespace {
struct KeyName { KeyCode key; std::string_view name; };
// Names must be lower case, because lookups compare against lowered input. Where a key has two
// names, both parse, but the first is the one KeyCodeName reports: Return reads back as "return",
// not "enter".
constexpr KeyName kNames[] = {
    {KeyCode::Space, "space"}, {KeyCode::Return, "return"}, {KeyCode::Return, "enter"}, {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"}, {KeyCode::Delete, "delete"}, {KeyCode::BackQuote, "backquote"},
    {KeyCode::UpArrow, "up"}, {KeyCode::DownArrow, "down"}, {KeyCode::LeftArrow, "left"}, {KeyCode::RightArrow, "right"},
    {KeyCode::PageUp, "pageup"}, {KeyCode::PageDown, "pagedown"}, {KeyCode::Home, "home"}, {KeyCode::End, "end"},
    {KeyCode::LeftShift, "leftshift"}, {KeyCode::RightShift, "rightshift"}, {KeyCode::LeftControl, "leftcontrol"},
    {KeyCode::RightControl, "rightcontrol"}, {KeyCode::LeftAlt, "leftalt"}, {KeyCode::RightAlt, "rightalt"},
    {KeyCode::Mouse0, "mouse0"}, {KeyCode::Mouse1, "mouse1"}, {KeyCode::Mouse2, "mouse2"},
};
}  // namespace

// Case is ignored and unknown names give None. Letters, digits and F1 to F12 are computed as
// offsets, so each of those runs must stay contiguous in KeyCode.
KeyCode KeyCodeFromName(std::string_view name) {
    std::string lower(name);
    // The unsigned char cast matters because tolower is undefined for negative values other than
    // EOF.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') return static_cast<KeyCode>(K(KeyCode::A) + static_cast<size_t>(lower[0] - 'a'));
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') return static_cast<KeyCode>(K(KeyCode::Alpha0) + static_cast<size_t>(lower[0] - '0'));
    // "F5" is lowered to "f5", parses as 5 and lands on F1 + 4. The length test leaves a lone "f"
    // to the letter case above.
    if (lower.size() >= 2 && lower[0] == 'f') {
        const int n = std::atoi(lower.c_str() + 1);
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(K(KeyCode::F1) + static_cast<size_t>(n - 1));
    }
    for (const auto& k : kNames)
        if (k.name == lower) return k.key;
    return KeyCode::None;
}

// The table is built once and lives until the program exits, so returned views stay valid. A code
// without a name yields an empty view, and key must be below Count.
std::string_view KeyCodeName(KeyCode key) {
    static const std::array<std::string, KeyCount> names = [] {
        std::array<std::string, KeyCount> n{};
        for (char c = 'a'; c <= 'z'; ++c) n[K(KeyCode::A) + static_cast<size_t>(c - 'a')] = std::string(1, c);
        for (char c = '0'; c <= '9'; ++c) n[K(KeyCode::Alpha0) + static_cast<size_t>(c - '0')] = std::string(1, c);
        for (int i = 1; i <= 12; ++i) n[K(KeyCode::F1) + static_cast<size_t>(i - 1)] = "f" + std::to_string(i);
        for (const auto& k : kNames)
            if (n[K(k.key)].empty()) n[K(k.key)] = std::string(k.name);
        n[0] = "none";
        return n;
    }();
    return names[K(key)];
}

// The argument's value is unused; its type alone selects the overload. Entry i names the KeyCode
// of value i, and the views point into the static strings of KeyCodeName.
std::span<const std::string_view> EnumValueNames(KeyCode) {
    static const std::array<std::string_view, KeyCount> names = [] {
        std::array<std::string_view, KeyCount> n{};
        for (size_t i = 0; i < KeyCount; ++i) n[i] = KeyCodeName(static_cast<KeyCode>(i));
        return n;
    }();
    return names;
}

const Module& InputModule() {
    static const Module m{"input", {"core"}, "input stage: queued key, mouse and touch events become the frame's input",
                          [](ModuleSetup& setup) { setup.AddHook(FrameStage::Input, [] { Input::BeginFrame(); }, HookOrder::InputDevices); }};
    return m;
}

}  // namespace Engine
