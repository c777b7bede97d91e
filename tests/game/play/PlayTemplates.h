// The game's templates in their smallest playable form, written to a throw-away resource folder:
// plain shapes with the children and components the game looks for. Tests and benchmarks share it.
#pragma once

#include "tests/platform/assets/ResourceFolder.h"

#include <string>

namespace Testing {

// Children named "0", "1", ... as JSON, each optionally with extra members.
inline std::string Children(int count, const std::string& extra = {}) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += ", ";
        s += "{\"name\": \"" + std::to_string(i) + "\"" + extra + "}";
    }
    return s;
}

// Platforms carry a capsule tall enough to reach the bridges' height (1.6) and a perfect zone in
// the middle; the red bridge is a kinematic body whose tip is a small trigger, and its root scale
// along x (1 / 0.77) puts the tip of a bridge of length (R - 1) × 0.77 at R + 0.3 from the pivot.
inline void WritePlayTemplates(const ResourceFolder& folder, int successPlaces = 45) {
    const char* platformColliders = R"({"type": "CapsuleCollider", "fields": {"radius": 0.45, "height": 2.2, "center": [0, 0.5, 0]}})";
    folder.Write("resources/cubePanel.json", std::string(R"({"name": "cubePanel", "tag": "cubePanel",
        "components": [{"type": "cubePanel"}, )") + platformColliders + R"(],
        "children": [{"name": "perfect", "tag": "perfect", "components": [{"type": "Transform", "fields": {"localPosition": [0, 0.5, 0]}},
                      {"type": "BoxCollider", "fields": {"size": [0.12, 2, 0.12]}}]}]})");
    folder.Write("resources/bridge.json", R"({"name": "bridge", "components": [{"type": "Bridge", "fields": {"isRed": false}}],
        "children": [{"name": "deck"}, {"name": "tail"}]})");
    folder.Write("resources/bridgered.json", R"({"name": "bridgered",
        "components": [{"type": "Transform", "fields": {"localScale": [1.2987013, 1, 1]}},
                       {"type": "Bridge", "fields": {"isRed": true}},
                       {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": true, "maxAngularVelocity": 50}}],
        "children": [{"name": "deck"}, {"name": "tail", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.1}}]}]})");
    folder.Write("resources/annulusQuad.json", R"({"name": "annulusQuad", "components": [{"type": "AnnulusQuad"}]})");
    folder.Write("resources/rocks.json", R"({"name": "rocks", "components": [{"type": "rocks"}], "children": [)" + Children(4) + "]}");
    folder.Write("resources/plants.json", R"({"name": "plants", "components": [{"type": "plants"}], "children": [)" + Children(19) + "]}");
    folder.Write("resources/animals.json", R"({"name": "animals", "components": [{"type": "animals"},
        {"type": "Rigidbody", "fields": {"useGravity": false, "maxAngularVelocity": 50}},
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 0.5, 0.5]}}], "children": [)" + Children(22) + "]}");
    folder.Write("resources/textEffect.json", R"({"name": "textEffect", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "textEffect"}],
        "children": [{"name": "0", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                     {"name": "1", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    std::string places;
    for (int i = 0; i < successPlaces; ++i) {
        if (i) places += ", ";
        places += R"({"name": ")" + std::to_string(i) + R"(", "components": [{"type": "Transform", "fields": {"localPosition": [)" +
                  std::to_string(i % 9 - 4) + ", 1, " + std::to_string(i / 9) + "]}}]}";
    }
    folder.Write("resources/successPanel.json", R"({"name": "successPanel", "tag": "cubePanel",
        "components": [{"type": "successPanel"}, )" + std::string(platformColliders) + R"(], "children": [{"name": "0", "children": [{"name": "pos", "children": [)" +
                                                    places + "]}]}]}");
}

}  // namespace Testing
