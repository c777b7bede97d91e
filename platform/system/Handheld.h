// The handset's vibration motor. On the desktop a game controller that can rumble stands in for
// it; without one a vibration is a logged no-op.
#pragma once

namespace Engine {

class Handheld {
public:
    static void Vibrate();                       // one short vibration
    static void Vibrate(int milliseconds);       // longer or shorter; <= 0 does nothing
    static int vibrationsRequested();            // since start (tests and reports)
};

}  // namespace Engine
