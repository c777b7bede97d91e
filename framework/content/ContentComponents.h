// The components of the content services that templates may name (SoundObject): their
// registrations are kept in every program that calls this once at start-up.
#pragma once

namespace Framework {
void RegisterContentComponents();
}
