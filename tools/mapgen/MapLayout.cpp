/*
 * Turns a designer's JSON map into a checked layout, or stops at the first problem with a message
 * that names what is wrong and, for a cell, where it stands. The grid is read first, since its
 * glyphs give the cells that the guard and boss entries are then matched to. Flood fills from the
 * start follow, once with the gate closed and once with it open, to prove that the map can be
 * played as drawn. The rules on how the node ends come after these, because they count the guards
 * already placed. Wall cells are merged into boxes last, when nothing can fail any more.
 */
#include "MapLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace nk::tools {
namespace {

using nlohmann::json;

// The letters b, g and r are left out because the grid uses them for bosses, guards and spawn
// points. The map generator's own letter list skips the same three, so a new lowercase glyph has
// to be taken out of both.
bool IsPointLetter(char c) {
    return c >= 'a' && c <= 'z' && c != 'b' && c != 'g' && c != 'r';
}

// Cells count from 0 and messages from 1, so a cell with row 3 and col 4 reads as "row 4, column
// 5", as a designer would count it in the text.
std::string Where(Cell c) {
    return "row " + std::to_string(c.row + 1) + ", column " + std::to_string(c.col + 1);
}

// The tuning a placed guard may change, by the fields of its controller; everything else
// (materials, the tracer) belongs to the guard's own template.
const std::set<std::string>& TuningFields(bool boss) {
    static const std::set<std::string> guard = {
        "lookAngle",        "damage",          "attackInterval", "viewAngle", "viewDistance",
        "searchTime",       "searchLookAngle", "searchInterval", "alertTime", "listenDistance",
        "maxTraceDistance", "health",          "dropMoney",      "dropScore", "rotateSpeed"};
    // A subset of the guard's fields: damage, searching, alert, listening and trace distance are
    // missing, so an entry under "bosses" that sets one of them is refused by ReadGuards.
    static const std::set<std::string> bossFields = {"lookAngle",    "attackInterval", "viewAngle",
                                                     "viewDistance", "health",         "dropMoney",
                                                     "dropScore",    "rotateSpeed"};
    return boss ? bossFields : guard;
}

// Degrees run clockwise from up. A number is taken as it stands, with no range check or wrapping,
// while a word must match one of the four exactly, in lower case. On failure degrees keeps its old
// value.
bool ReadFacing(const json& value, float& degrees) {
    static const std::map<std::string, float> kCompass = {
        {"up", 0.f}, {"right", 90.f}, {"down", 180.f}, {"left", 270.f}};
    if (value.is_number()) {
        degrees = value.get<float>();
        return true;
    }
    if (!value.is_string()) return false;
    auto it = kCompass.find(value.get<std::string>());
    if (it == kCompass.end()) return false;
    degrees = it->second;
    return true;
}

// Cells reachable from `from` by steps across rows and columns, through anything but walls
// (and the gate, when it counts as closed).
std::vector<bool> Reachable(const std::vector<std::string>& grid, Cell from, bool gateClosed) {
    // Needs a grid with at least one row and all rows equally long, and a start inside it.
    // ReadGrid has made sure of the shape before any call.
    const int w = static_cast<int>(grid[0].size()), h = static_cast<int>(grid.size());
    std::vector<bool> seen(static_cast<size_t>(w * h), false);
    std::vector<Cell> open{from};
    seen[static_cast<size_t>(from.row * w + from.col)] = true;
    while (!open.empty()) {
        Cell c = open.back();
        open.pop_back();
        const std::array<Cell, 4> next = {Cell{c.col + 1, c.row}, Cell{c.col - 1, c.row},
                                          Cell{c.col, c.row + 1}, Cell{c.col, c.row - 1}};
        for (Cell n : next) {
            if (n.col < 0 || n.row < 0 || n.col >= w || n.row >= h) continue;
            char glyph = grid[static_cast<size_t>(n.row)][static_cast<size_t>(n.col)];
            // Cells are numbered row by row, so in a grid 13 wide row 2, column 5 is 2 * 13 + 5 =
            // 31. The callers look up the result with the same formula, so the two must change
            // together.
            size_t i = static_cast<size_t>(n.row * w + n.col);
            if (seen[i] || glyph == '#' || (gateClosed && glyph == 'G')) continue;
            // Marked when pushed rather than when popped, so a cell with several open neighbours
            // goes on the stack once and the loop must end.
            seen[i] = true;
            open.push_back(n);
        }
    }
    return seen;
}

bool ReadInt(const json& source, const char* key, int& out, std::string& error) {
    auto it = source.find(key);
    // A missing key is no error: out keeps the default that the layout was built with. A value
    // such as 2.0 is refused, as JSON holds it as a floating-point number.
    if (it == source.end()) return true;
    if (!it->is_number_integer()) {
        error = std::string("'") + key + "' expects a whole number";
        return false;
    }
    out = it->get<int>();
    return true;
}

// Appends to grid, so it must be passed in empty. The rows come out equally long and at least
// three by three, which leaves one cell inside the wall edge that ParseMapLayout asks for; later
// code reads grid[0] and indexes by row and column without checking again.
bool ReadGrid(const json& source, std::vector<std::string>& grid, std::string& error) {
    auto it = source.find("grid");
    if (it == source.end() || !it->is_array() || it->empty()) {
        error = "'grid' expects a list of rows";
        return false;
    }
    for (const json& row : *it) {
        if (!row.is_string()) {
            error = "'grid' rows must be strings";
            return false;
        }
        grid.push_back(row.get<std::string>());
    }
    if (grid[0].size() < 3 || grid.size() < 3) {
        error = "the grid must be at least 3 by 3";
        return false;
    }
    for (size_t r = 0; r < grid.size(); ++r)
        if (grid[r].size() != grid[0].size()) {
            error = "row " + std::to_string(r + 1) + " is " + std::to_string(grid[r].size()) +
                    " cells long, the first " + std::to_string(grid[0].size());
            return false;
        }
    return true;
}

// Pairs entries with cells by position: the first entry belongs to the first such glyph in reading
// order, top row first and left to right within a row. Drawing a new 'g' above the others
// therefore shifts the entries of all that follow. Letters used by a route are added to routed,
// which the guard and boss calls share.
bool ReadGuards(const json& source, const char* key, const std::vector<Cell>& cells, bool boss,
                const std::map<char, Cell>& points, std::set<char>& routed,
                std::vector<GuardPlan>& out, std::string& error) {
    const json none = json::array();
    auto it = source.find(key);
    // A missing key counts as an empty list, which is right when the grid has no such cells. The
    // reference may point at none, so none has to live as long as the loop below.
    const json& list = it == source.end() ? none : *it;
    if (!list.is_array() || list.size() != cells.size()) {
        error = std::string("'") + key + "' lists " + std::to_string(list.size()) +
                " entries for " + std::to_string(cells.size()) + " '" + (boss ? 'b' : 'g') +
                "' cells";
        return false;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const json& entry = list[i];
        std::string name =
            std::string(key) + "[" + std::to_string(i) + "] (" + Where(cells[i]) + ")";
        if (!entry.is_object()) {
            error = name + " expects an object";
            return false;
        }
        // Facing starts at 0, which is up. Tuning starts as an empty object rather than null,
        // because the later look-up of lookAngle with a default throws on a JSON value that is not
        // an object.
        GuardPlan plan{cells[i], boss, 0, {}, json::object()};
        for (auto field = entry.begin(); field != entry.end(); ++field) {
            const std::string& k = field.key();
            if (k == "facing") {
                if (!ReadFacing(*field, plan.facing)) {
                    error = name + ": 'facing' expects up, down, left, right or degrees";
                    return false;
                }
            } else if (k == "route") {
                if (!field->is_string()) {
                    error = name + ": 'route' expects a string of point letters";
                    return false;
                }
                for (char letter : field->get<std::string>()) {
                    auto point = points.find(letter);
                    if (point == points.end()) {
                        error = name + ": route point '" + std::string(1, letter) +
                                "' is not in the grid";
                        return false;
                    }
                    // Route order is walking order, and a letter may come back within a route or
                    // be shared by several guards. An empty string leaves the route empty, so that
                    // guard is later checked as a standing one.
                    plan.route.push_back(point->second);
                    routed.insert(letter);
                }
            } else if (TuningFields(boss).count(k)) {
                if (!field->is_number()) {
                    error = name + ": '" + k + "' expects a number";
                    return false;
                }
                // Kept as JSON under its own name, so fields the entry leaves out stay absent
                // instead of being filled with a default here.
                plan.tuning[k] = *field;
            } else {
                error =
                    name + ": '" + k + "' is no setting of a placed " + (boss ? "boss" : "guard");
                return false;
            }
        }
        out.push_back(std::move(plan));
    }
    return true;
}

}  // namespace

// Covers each wall cell with exactly one box, growing right first and then down. A three by three
// ring round one open cell gives four boxes: the top row 3 wide, the left and right columns 1 wide
// and 2 high, and the middle of the bottom row alone.
std::vector<WallBox> MergeWalls(const std::vector<std::string>& grid) {
    const int h = static_cast<int>(grid.size());
    // An empty grid gives width 0 and no boxes, without touching grid[0].
    const int w = h ? static_cast<int>(grid[0].size()) : 0;
    std::vector<bool> taken(static_cast<size_t>(w * h), false);
    auto free = [&](int c, int r) {
        return grid[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#' &&
               !taken[static_cast<size_t>(r * w + c)];
    };
    std::vector<WallBox> boxes;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            if (!free(c, r)) continue;
            WallBox box{c, r, 1, 1};
            while (box.col + box.width < w && free(box.col + box.width, r)) ++box.width;
            // Then down while the rows below hold the same run: a wall drawn as a column stays
            // one box too.
            auto rowFree = [&](int row) {
                for (int x = box.col; x < box.col + box.width; ++x)
                    if (!free(x, row)) return false;
                return true;
            };
            while (box.row + box.height < h && rowFree(box.row + box.height)) ++box.height;
            // Marked once the box has its full size. Without this the cells further right and
            // below would start boxes of their own, overlapping this one.
            for (int y = box.row; y < box.row + box.height; ++y)
                for (int x = box.col; x < box.col + box.width; ++x)
                    taken[static_cast<size_t>(y * w + x)] = true;
            boxes.push_back(box);
        }
    return boxes;
}

// On failure error is set and layout is left as it was, since all work goes into a local copy that
// is moved over at the very end.
bool ParseMapLayout(const json& source, MapLayout& layout, std::string& error) {
    if (!source.is_object()) {
        error = "a layout is a JSON object";
        return false;
    }
    static const std::set<std::string> kKeys = {"idea",
                                                "grid",
                                                "guards",
                                                "bosses",
                                                "endTime",
                                                "endAmount",
                                                "refreshInterval",
                                                "maxEnemyAmount",
                                                "perRefreshAmount",
                                                "maxRefreshCount"};
    // Unknown keys are refused so that a misspelt setting is reported instead of quietly leaving
    // its default in force.
    for (auto it = source.begin(); it != source.end(); ++it)
        if (!kKeys.count(it.key())) {
            error = "'" + it.key() + "' is no layout setting";
            return false;
        }
    MapLayout out;
    std::vector<std::string> grid;
    // The chain stops at the first failure, so error holds the message of the setting that caused
    // it.
    if (!ReadGrid(source, grid, error) || !ReadInt(source, "endTime", out.endTime, error) ||
        !ReadInt(source, "endAmount", out.endAmount, error) ||
        !ReadInt(source, "refreshInterval", out.refreshInterval, error) ||
        !ReadInt(source, "maxEnemyAmount", out.maxEnemyAmount, error) ||
        !ReadInt(source, "perRefreshAmount", out.perRefreshAmount, error) ||
        !ReadInt(source, "maxRefreshCount", out.maxRefreshCount, error))
        return false;
    out.width = static_cast<int>(grid[0].size());
    out.height = static_cast<int>(grid.size());

    int starts = 0, exits = 0;
    std::vector<Cell> guardCells, bossCells;
    std::map<char, Cell> points;
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c) {
            const Cell cell{c, r};
            const char glyph = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
            // Checked before the glyph is looked at, so nothing but wall can stand on the edge.
            // This is why the generator puts the exit on row 1 and its gate on row 2, not at the
            // very top.
            const bool edge = r == 0 || c == 0 || r == out.height - 1 || c == out.width - 1;
            if (edge && glyph != '#') {
                error = Where(cell) + ": the map's edge must be wall, not '" +
                        std::string(1, glyph) + "'";
                return false;
            }
            switch (glyph) {
                case '#':
                case '.':
                    break;
                case 'S':
                    // With several 'S' cells the last one read would win; the count is what lets
                    // the check after the loop refuse them.
                    out.start = cell, ++starts;
                    break;
                case 'E':
                    out.exit = cell, ++exits;
                    break;
                case 'G':
                    out.gate.push_back(cell);
                    break;
                case 'g':
                    guardCells.push_back(cell);
                    break;
                case 'b':
                    bossCells.push_back(cell);
                    break;
                case 'r':
                    out.spawnPoints.push_back(cell);
                    break;
                default:
                    if (!IsPointLetter(glyph)) {
                        error = Where(cell) + ": '" + std::string(1, glyph) + "' is no map cell";
                        return false;
                    }
                    if (!points.emplace(glyph, cell).second) {
                        error = Where(cell) + ": point '" + std::string(1, glyph) +
                                "' is in the grid twice";
                        return false;
                    }
            }
        }
    if (starts != 1) {
        error = "the grid needs one start 'S', it has " + std::to_string(starts);
        return false;
    }
    if (exits > 1) {
        error = "the grid has " + std::to_string(exits) + " exits 'E'";
        return false;
    }
    out.hasExit = exits == 1;

    // Guards and bosses in one reading order, so that the map lists them as they stand.
    std::vector<GuardPlan> guards, bosses;
    std::set<char> routed;
    if (!ReadGuards(source, "guards", guardCells, false, points, routed, guards, error) ||
        !ReadGuards(source, "bosses", bossCells, true, points, routed, bosses, error))
        return false;
    // Runs after both lists are read, because a letter walked by a boss alone counts as used too.
    for (const auto& [letter, cell] : points)
        if (!routed.count(letter)) {
            error = Where(cell) + ": point '" + std::string(1, letter) + "' is on no route";
            return false;
        }
    out.guards = std::move(guards);
    out.guards.insert(out.guards.end(), bosses.begin(), bosses.end());
    // No two guards share a cell, as a cell holds one glyph, so the order is fully determined.
    // Bosses end up among the guards and are told apart by their boss flag.
    std::sort(out.guards.begin(), out.guards.end(), [](const GuardPlan& a, const GuardPlan& b) {
        return a.cell.row != b.cell.row ? a.cell.row < b.cell.row : a.cell.col < b.cell.col;
    });

    // The gate closes the way to the exit and nothing else.
    if (!out.gate.empty()) {
        if (!out.hasExit) {
            error = "a gate 'G' without an exit 'E'";
            return false;
        }
        // Gate cells were gathered in reading order, so along a row these are its leftmost and
        // rightmost cells. Columns 4, 5 and 6 span 6 - 4 + 1 = 3 and match three cells; columns 4
        // and 6 alone also span 3, but with two cells, and are refused.
        const Cell first = out.gate.front(), last = out.gate.back();
        const bool row = first.row == last.row, column = first.col == last.col;
        const int length = static_cast<int>(out.gate.size());
        if (!(row && last.col - first.col + 1 == length) &&
            !(column && last.row - first.row + 1 == length)) {
            error = "the gate 'G' cells must form one straight unbroken line";
            return false;
        }
        const std::vector<bool> closed = Reachable(grid, out.start, true);
        if (closed[static_cast<size_t>(out.exit.row * out.width + out.exit.col)]) {
            error = "the exit can be reached around its closed gate";
            return false;
        }
    }

    // Whatever the node needs must be walkable from the start.
    const std::vector<bool> open = Reachable(grid, out.start, false);
    auto reachable = [&](Cell c) { return open[static_cast<size_t>(c.row * out.width + c.col)]; };
    std::vector<std::pair<Cell, const char*>> needed;
    if (out.hasExit) needed.push_back({out.exit, "the exit"});
    for (const GuardPlan& g : out.guards) {
        needed.push_back({g.cell, g.boss ? "a boss" : "a guard"});
        for (Cell p : g.route) needed.push_back({p, "a patrol point"});
    }
    for (Cell s : out.spawnPoints) needed.push_back({s, "a spawn point"});
    for (const auto& [cell, what] : needed)
        if (!reachable(cell)) {
            error = Where(cell) + ": " + what + " cannot be reached from the start";
            return false;
        }

    // A standing guard is killed from behind: one of the three cells at his back, as he faces
    // or as he turns to look about, must be walkable to. A guard on a route turns his back as
    // he walks.
    for (const GuardPlan& g : out.guards) {
        if (!g.route.empty()) continue;
        // Without a lookAngle he is taken to turn right round, so floor on the side he faces is
        // enough as well. With 0 both passes of the loop test the same three cells.
        const float look = g.tuning.value("lookAngle", 180.f);
        bool approach = false;
        for (float facing : {g.facing, g.facing + look})
            for (float side : {0.f, 45.f, -45.f}) {
                // The direction away from his face, turned into a grid step; rows grow downwards,
                // hence the minus on the cosine. Facing up is 0, so away is 180 degrees, sine 0
                // and cosine -1, which gives the cell one row below. At 225 degrees both are about
                // -0.71 and round to -1: one column left, one row down.
                const float away = (facing + 180 + side) * 3.14159265f / 180;
                const Cell c{g.cell.col + static_cast<int>(std::lround(std::sin(away))),
                             g.cell.row - static_cast<int>(std::lround(std::cos(away)))};
                approach |= c.col >= 0 && c.row >= 0 && c.col < out.width && c.row < out.height &&
                            reachable(c);
            }
        if (!approach) {
            error = Where(g.cell) + ": " + (g.boss ? "a boss" : "a guard") +
                    " with wall at his back, however he turns, cannot be taken from behind";
            return false;
        }
    }

    // A node must be able to end, and not at once.
    const int waveEnemies = out.maxRefreshCount * out.perRefreshAmount;
    if (out.endTime < 0 && out.endAmount < 0) {
        error = "with neither 'endTime' nor 'endAmount' the node would end at once";
        return false;
    }
    if (out.endAmount > static_cast<int>(out.guards.size()) + waveEnemies) {
        error = "'endAmount' " + std::to_string(out.endAmount) + " is more than the " +
                std::to_string(out.guards.size() + static_cast<size_t>(waveEnemies)) +
                " enemies the map can hold";
        return false;
    }
    // The gate opens on the kill target, so the kills it takes must stand in front of it; a
    // guard behind it is one to slip past once it is open.
    if (!out.gate.empty() && out.endAmount > 0) {
        const std::vector<bool> closed = Reachable(grid, out.start, true);
        int before = waveEnemies;
        // Guards that can be walked to with the gate shut. With three in front, one behind and no
        // waves, an endAmount of 4 is refused, since the fourth kill would need the gate open
        // already.
        for (const GuardPlan& g : out.guards)
            if (closed[static_cast<size_t>(g.cell.row * out.width + g.cell.col)]) ++before;
        if (out.endAmount > before) {
            error = "'endAmount' " + std::to_string(out.endAmount) + " needs enemies behind " +
                    "the closed gate: " + std::to_string(before) + " stand in front of it";
            return false;
        }
    }
    // A negative endTime means no timer, so reaching the exit has to be possible.
    if (out.endTime < 0 && !out.hasExit) {
        error = "without a timer the node needs an exit 'E'";
        return false;
    }
    // With no waves asked for, the other wave settings and any 'r' cells are left unchecked.
    if (out.maxRefreshCount > 0 &&
        (out.spawnPoints.empty() || out.perRefreshAmount <= 0 || out.maxEnemyAmount <= 0)) {
        error =
            "waves need spawn points 'r' and positive 'perRefreshAmount' and "
            "'maxEnemyAmount'";
        return false;
    }
    out.walls = MergeWalls(grid);
    layout = std::move(out);
    return true;
}

}  // namespace nk::tools
