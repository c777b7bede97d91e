// The engine's Java player class: the door to the app's current Android activity.
#pragma once

#include <string_view>

namespace Engine::JavaPlayer {

inline constexpr std::string_view className = "org.bridgeherd.player.EnginePlayer";
inline constexpr std::string_view currentActivityField = "currentActivity";   // static, the activity object
inline constexpr std::string_view activityClassName = "org.bridgeherd.player.EngineActivity";

}  // namespace Engine::JavaPlayer
