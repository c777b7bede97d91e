// bridgeherd --showcase: a small scene that uses the framework the way an application would, to
// copy from. A character walked by PlayerController (W/A/S/D, space) over a floor with obstacles,
// followed by the orbit camera, and a marker turned toward it by testRotate; a UISystem canvas
// with a panel from the resource folder (a list filled from a data table, a page view of cards)
// and one from an asset bundle; the bundles downloaded into the cache from an asset URL and opened
// from there; an effect and a click from the bundles; optionally a message-server connection whose
// ping and traffic the overlay's stats page shows; F1 opens the overlay.
#pragma once

#include "app/CommandLine.h"

#include <optional>
#include <string>

namespace App {

struct ShowcaseOptions {
    std::string assetUrl;      // "" : the example bundles built with the program, as a file:// URL
    std::optional<ServerAddress> server;   // none: no connection
    std::string script;        // --script FILE: timed input, as in the game ("" for none)
};

void BuildShowcase(const ShowcaseOptions& options);
std::string DefaultShowcaseAssetUrl();

}  // namespace App
