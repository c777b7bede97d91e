// --dump-level FILE: every level laid out in the run, taken at the end of the frame its layout
// was made in (nothing has moved by then): cube platforms in path order with world position,
// local scale, local Euler angles, whether an animal waits there and how many plants it carries;
// every rock's world position; the success platform's world position.
//
//   {"levels": [{"level": 1, "platforms": [{"position": [x, y, z], "scale": [..], "euler": [..],
//                "animal": true, "plants": 2}, ...], "rocks": [[x, y, z], ...], "success": [x, y, z]}]}
#pragma once

#include "platform/core/JsonWriter.h"
#include "platform/math/Vector.h"

#include <optional>
#include <string>
#include <vector>

namespace Game {
class GameManager;
}

namespace App {

class PlayWatch;

class LevelDump {
public:
    LevelDump(std::string path, PlayWatch& watch);   // rewrites the file at every layout
    ~LevelDump();
    LevelDump(const LevelDump&) = delete;
    LevelDump& operator=(const LevelDump&) = delete;

    struct Platform {
        Engine::Vector3 position, scale, euler;
        bool animal = false;
        int plants = 0;
    };
    struct Level {
        int level = 0;
        std::vector<Platform> platforms;
        std::vector<Engine::Vector3> rocks;
        std::optional<Engine::Vector3> success;
    };
    static Level Describe(const Game::GameManager& game);   // one level's entry
    const std::vector<Level>& levels() const { return m_Levels; }

private:
    void OnLayout(const Game::GameManager& game);
    void Write();

    std::string m_Path;
    PlayWatch& m_Watch;
    std::vector<Level> m_Levels;
    Engine::JsonWriter m_Json{16384, 1};
};

}  // namespace App
