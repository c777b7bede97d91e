// Keys, mouse, scroll and touches as of this frame, and the queue that hosts, tests and bots
// fill. Queued events are applied at the start of the next frame, in order.
#pragma once

#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <string>
#include <string_view>

namespace Engine {

struct Module;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};        // pixels, origin bottom-left
    Vector2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    // --- Keys ------------------------------------------------------------------------------
    static bool GetKey(KeyCode key);          // held
    static bool GetKeyDown(KeyCode key);      // went down this frame
    static bool GetKeyUp(KeyCode key);        // went up this frame
    static bool anyKey();
    static bool anyKeyDown();
    static const std::string& inputString();  // text typed this frame

    // --- Mouse -----------------------------------------------------------------------------
    static bool GetMouseButton(int button);   // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();           // pixels, origin bottom-left, z = 0
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    // "Mouse ScrollWheel", "Mouse X", "Mouse Y", "Horizontal", "Vertical"; 0 for unknown names
    static float GetAxis(std::string_view name);

    // --- Touches ---------------------------------------------------------------------------
    // Every phase shows for at least one frame: a touch that begins and ends between two frames
    // reads Began in one and Ended in the next; a touch is gone the frame after it ends.
    static int touchCount();
    static Touch GetTouch(int index);         // throws std::out_of_range
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool touchSupported();

    // --- Injection (hosts, tests, bots) -----------------------------------------------------
    static void QueueKey(KeyCode key, bool down);
    static void QueueText(std::string_view text);
    static void QueueMouseButton(int button, bool down);
    static void QueueMouseMove(Vector2 pixels);
    static void QueueScroll(float delta);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 pixels);
    static void QueuePointer(Vector2 pixels, bool down);   // finger 0 and mouse button 0 together (hosts, bots)
    static void SetTouchSupported(bool supported);

    // --- Frame loop ------------------------------------------------------------------------
    static void BeginFrame();                 // applies the queue (installed as an input hook)
    static void Reset();
};

// Installs the input-stage hook that applies the queued events (platform/host/Engine.h).
const Module& InputModule();

}  // namespace Engine
