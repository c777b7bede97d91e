// Behaviours that write the pointer events they receive into a shared log as "name:event".
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerHandlers.h"

#include <string>
#include <vector>

namespace Testing {

using EventLog = std::vector<std::string>;

// Turns each press event into one log line through Write, using the name the object has at that
// moment.
class PressRecorder : public Engine::Behaviour,
                      public Engine::IPointerDownHandler,
                      public Engine::IPointerUpHandler,
                      public Engine::IPointerClickHandler {
public:
    // Not owned. It must be set before the first event arrives, because Write appends through it
    // directly.
    EventLog* log = nullptr;
    void OnPointerDown(Engine::PointerEventData&) override { Write("down"); }
    void OnPointerUp(Engine::PointerEventData&) override { Write("up"); }
    void OnPointerClick(Engine::PointerEventData&) override { Write("click"); }

protected:
    void Write(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
};

class DragRecorder : public Engine::Behaviour,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
public:
    // Same rule as in PressRecorder: set it before the first event.
    EventLog* log = nullptr;
    void OnBeginDrag(Engine::PointerEventData&) override { Write("begin-drag"); }
    void OnDrag(Engine::PointerEventData&) override {
        // Compares with the last line of the whole shared log, so a line from another recorder
        // starts a new run: drag, drag, another object's up, drag gives three lines.
        if (log->empty() || log->back() != gameObject()->name() + ":drag") Write("drag");   // one line per run of drags
    }
    void OnEndDrag(Engine::PointerEventData&) override { Write("end-drag"); }

private:
    void Write(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
};

}  // namespace Testing
