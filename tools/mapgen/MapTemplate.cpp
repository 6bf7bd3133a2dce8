/*
 * Turns a layout into one JSON tree, filled in two places at once: the list of child objects, and
 * the controller's fields, which point back at those children. The link between them is a path of
 * names such as "Walls/Wall_01", so a child's name, its parent's name and the ref built from them
 * have to change together. The root is put together last, once the controller holds its lists of
 * walls, enemies and spawn points. Nothing is checked here; the layout is taken as ParseMapLayout
 * left it.
 */
#include "MapTemplate.h"

#include <cstdio>

namespace nk::tools {
namespace {

using nlohmann::json;

// The grid is centred on the map's origin; its first row is the far (+z) edge, the way the
// phone shows it.
json CellPosition(const MapLayout& m, double col, double row) {
    // The half cell moves from a cell's corner to its centre. On a 9 by 5 map, cell (0, 0) lands
    // at x = 0.5 - 4.5 = -4 and z = 2.5 - 0.5 = 2, and cell (8, 4) at x = 4, z = -2. Column and
    // row are doubles so that the middle of a run, which may fall between two cells, can be passed
    // too.
    return json::array({col + 0.5 - m.width * 0.5, 0, m.height * 0.5 - (row + 0.5)});
}

// Takes an index from 0 and prints it from 1, padded to two digits: 0 gives "_01", 99 gives
// "_100".
std::string Numbered(const char* stem, size_t index) {
    char name[48];
    std::snprintf(name, sizeof name, "%s_%02zu", stem, index + 1);
    return name;
}

json Ref(const std::string& path) {
    return json{{"ref", path}};
}

// A block of at most two by two cells standing free of every other wall: a pillar, which a
// map's theme may dress as a prop (a crate, a bush, a column).
bool IsPillar(const MapLayout& m, const WallBox& b) {
    if (b.width > 2 || b.height > 2) return false;
    for (const WallBox& o : m.walls) {
        // The box is told from the others by address, so the caller must pass an element of
        // m.walls itself; a copy would overlap its original and never count as a pillar.
        if (&o == &b) continue;
        // The comparisons are strict, so boxes that touch, even at a corner, are not apart. For a
        // box at column 3 of width 2, a neighbour in the same row starting at column 5 touches it
        // (5 > 5 fails), while one at column 6 leaves a free cell between.
        const bool apart = o.col > b.col + b.width || o.col + o.width < b.col ||
                           o.row > b.row + b.height || o.row + o.height < b.row;
        if (!apart) return false;
    }
    return true;
}

}  // namespace

json BuildMapTemplate(const std::string& key, const MapLayout& m) {
    json children = json::array();
    json controller = {{"light", Ref("Light")},
                       {"ground", Ref("Ground")},
                       {"startPoint", Ref("StartPoint")},
                       {"endTime", m.endTime},
                       {"endAmount", m.endAmount},
                       {"refreshInterval", m.refreshInterval},
                       {"maxEnemyAmount", m.maxEnemyAmount},
                       {"perRefreshAmount", m.perRefreshAmount},
                       {"maxRefreshCount", m.maxRefreshCount}};

    // The JSON library reads a braced list as an object when each element is a pair led by a
    // string; the extra braces make "components" an array of one object.
    children.push_back({{"name", "Light"},
                        {"rotation", {55, 160, 0}},
                        {"components", {{{"type", "Light"}, {"fields", {{"intensity", 1}}}}}}});
    children.push_back(
        {{"template", "Ground"}, {"name", "Ground"}, {"scale", {m.width, 1, m.height}}});

    json walls = json::array(), wallRefs = json::array();
    // Two counters, so pillars and walls are each numbered without gaps.
    size_t wallCount = 0, pillarCount = 0;
    for (const WallBox& b : m.walls) {
        const std::string name =
            IsPillar(m, b) ? Numbered("Pillar", pillarCount++) : Numbered("Wall", wallCount++);
        // The centre is half of (size - 1) past the first cell: columns 2 to 4 give 3, columns 2
        // and 3 give 2.5.
        walls.push_back({{"template", "Wall"},
                         {"name", name},
                         {"position", CellPosition(m, b.col + (b.width - 1) * 0.5,
                                                   b.row + (b.height - 1) * 0.5)},
                         {"scale", {b.width, kWallHeight, b.height}}});
        wallRefs.push_back(Ref("Walls/" + name));
    }
    children.push_back({{"name", "Walls"}, {"children", walls}});
    controller["walls"] = wallRefs;

    children.push_back(
        {{"name", "StartPoint"}, {"position", CellPosition(m, m.start.col, m.start.row)}});

    if (!m.gate.empty()) {
        // The run is straight, so its two ends give its middle, whichever comes first.
        const Cell a = m.gate.front(), b = m.gate.back();
        // A gate of one cell also counts as lying across.
        const bool across = a.row == b.row;  // a run along a row spans x
        // The Gate template is three cells wide; it is stretched to its run.
        children.push_back(
            {{"template", "Gate"},
             {"name", "Gate"},
             {"position", CellPosition(m, (a.col + b.col) * 0.5, (a.row + b.row) * 0.5)},
             {"rotation", {0, across ? 0 : 90, 0}},
             {"scale", {static_cast<double>(m.gate.size()) / 3, 1, 1}}});
        controller["gate"] = Ref("Gate");
    }
    if (m.hasExit)
        children.push_back({{"template", "EndPortal"},
                            {"name", "EndPortal"},
                            {"position", CellPosition(m, m.exit.col, m.exit.row)}});

    json points = json::array(), enemies = json::array(), enemyRefs = json::array();
    size_t guardCount = 0, bossCount = 0;
    for (const GuardPlan& g : m.guards) {
        const std::string name =
            g.boss ? Numbered("Boss", bossCount++) : Numbered("Guard", guardCount++);
        // A copy, since "points" is added to it below and replaces a tuning entry of that name.
        json fields = g.tuning;
        json route = json::array();
        // A guard is put on its first point when it wakes: that is the cell it is drawn on.
        if (!g.route.empty()) {
            std::vector<Cell> cells{g.cell};
            cells.insert(cells.end(), g.route.begin(), g.route.end());
            // Point 0 is the guard's own cell, so a route of two letters gives Guard_01_0 to
            // Guard_01_2. The guard's name keeps points apart in the shared list, even where two
            // routes use the same cell.
            for (size_t i = 0; i < cells.size(); ++i) {
                const std::string point = name + "_" + std::to_string(i);
                points.push_back(
                    {{"name", point}, {"position", CellPosition(m, cells[i].col, cells[i].row)}});
                route.push_back(Ref("Points/" + point));
            }
        }
        // Written for a guard without a route too, as an empty array.
        fields["points"] = route;
        const char* controllerType = g.boss ? "BossEnemyController" : "NormalEnemyController";
        enemies.push_back(
            {{"template", g.boss ? "Enemy_Boss" : "Enemy_Normal"},
             {"name", name},
             {"position", CellPosition(m, g.cell.col, g.cell.row)},
             {"rotation", {0, g.facing, 0}},
             {"overrides", {{{"path", ""}, {"type", controllerType}, {"fields", fields}}}}});
        enemyRefs.push_back(Ref("Enemies/" + name));
    }
    children.push_back({{"name", "Points"}, {"children", points}});
    children.push_back({{"name", "Enemies"}, {"children", enemies}});
    controller["enemies"] = enemyRefs;

    json spawns = json::array(), spawnRefs = json::array();
    for (size_t i = 0; i < m.spawnPoints.size(); ++i) {
        const std::string name = Numbered("Refresh", i);
        spawns.push_back(
            {{"name", name},
             {"position", CellPosition(m, m.spawnPoints[i].col, m.spawnPoints[i].row)}});
        spawnRefs.push_back(Ref("RefreshPoints/" + name));
    }
    children.push_back({{"name", "RefreshPoints"}, {"children", spawns}});
    controller["enemyRefreshPoint"] = spawnRefs;

    return {{"name", key},
            {"components", {{{"type", "MapController"}, {"fields", controller}}}},
            {"children", children}};
}

}  // namespace nk::tools
