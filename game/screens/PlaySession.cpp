/*
 * Stores a function, not a session, so each current() asks the source afresh.
 */
#include "game/screens/PlaySession.h"

namespace Game {

namespace {
PlaySession* (*s_Source)() = nullptr;
}  // namespace

PlaySession* PlaySession::current() { return s_Source ? s_Source() : nullptr; }
// A later call replaces the source, and null makes current() return null again.
void PlaySession::SetSource(PlaySession* (*source)()) { s_Source = source; }

}  // namespace Game
