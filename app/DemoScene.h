// The engine's demo until the game exists: square platforms standing in water, a red bar turning
// on the first one inside a dashed ring, rocks, plants, a gradient sky, sunlight and fog.
#pragma once

namespace App {

void BuildDemoScene();   // into the active scene; a camera tagged "MainCamera" included

}  // namespace App
