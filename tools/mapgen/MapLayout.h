#pragma once
// A map as the level designer writes it in content/maps/<Key>.json: the rules of the node and
// a character grid, one cell a world unit, the first row the far (+z) edge:
//   {"endAmount": 2, "endTime": -1,
//    "guards": [{"facing": "down", "route": "a", "viewDistance": 5, "viewAngle": 80}],
//    "grid": ["#####GGG#", "#....E..#", ...]}
// Cells: '#' wall, '.' floor, 'S' start, 'E' exit portal, 'G' its gate, 'g' a guard, 'b' a
// boss, 'r' a spawn point of the bonus waves, and a lower-case letter (other than b, g, r) a
// patrol point. Guards and bosses take their entries of "guards" / "bosses" in reading order
// (row by row, left to right); a route lists point letters, walked after the guard's own cell.
// A node with a timer ("endTime" 0 or more) ends when it runs out, as the game plays it, even
// with kills of its "endAmount" missing; without a timer the kill target opens the exit.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nk::tools {

struct Cell {
    int col = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

// A run of wall cells merged into one box: columns [col, col + width), rows [row, row + height).
struct WallBox {
    int col = 0, row = 0, width = 0, height = 0;
};

struct GuardPlan {
    Cell cell;
    bool boss = false;
    float facing = 0;         // degrees about y, clockwise from +z seen from above
    std::vector<Cell> route;  // the patrol points after the guard's own cell
    nlohmann::json tuning;    // controller fields by name
};

struct MapLayout {
    int width = 0, height = 0;
    // The node's rules, by the map controller's names.
    int endTime = -1, endAmount = -1;
    int refreshInterval = 0, maxEnemyAmount = 0, perRefreshAmount = 0, maxRefreshCount = 0;
    Cell start;
    bool hasExit = false;
    Cell exit;
    std::vector<Cell> gate;  // one straight run, empty for none
    std::vector<WallBox> walls;
    std::vector<GuardPlan> guards;  // reading order, bosses among them
    std::vector<Cell> spawnPoints;
};

// Reads and checks a layout; false with `error` naming what is wrong (and where).
bool ParseMapLayout(const nlohmann::json& source, MapLayout& layout, std::string& error);

// Wall cells covered by few boxes: each box grows right along its row, then down while the
// rows below hold the same run. Boxes never overlap and cover every '#'.
std::vector<WallBox> MergeWalls(const std::vector<std::string>& grid);

}  // namespace nk::tools
