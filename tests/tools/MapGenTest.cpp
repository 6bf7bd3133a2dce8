/*
 * Tests the way from a map layout, a JSON text with a character grid, guards and rules, to the map
 * template built from it. ParseMapLayout refuses a layout or fills a MapLayout, MergeWalls joins
 * wall cells into boxes, and BuildMapTemplate turns the parsed layout into a tree of named objects
 * that the controller refers to by path. SmallLayout is the shared valid layout: the template
 * tests and the refusal cases start from it, so a change to its grid shifts expected positions and
 * messages in many places. The last test reads the shipped layouts from the source tree instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "MapLayout.h"
#include "MapTemplate.h"

using namespace nk::tools;
using nlohmann::json;

namespace {

// One guard with a route behind a wall, a gate across the exit's alcove, two spawn points.
json SmallLayout() {
    // The grid is 7 cells wide and 8 high. With rows and columns counted from 0, a cell lies at x
    // = column - 3 and z = 3.5 - row, which gives the positions expected below. The letters a and
    // c are the points of route "ac", and the two r cells are the spawn points.
    return json::parse(R"({
      "endAmount": 1, "endTime": 40,
      "refreshInterval": 5, "maxEnemyAmount": 2, "perRefreshAmount": 1, "maxRefreshCount": 3,
      "guards": [{"facing": "right", "route": "ac", "viewDistance": 5, "viewAngle": 80}],
      "grid": [
        "#######",
        "##.E.##",
        "##GGG##",
        "#g...a#",
        "#.###.#",
        "#r..c.#",
        "#..S.r#",
        "#######"
      ]})");
}

MapLayout Parse(const json& source) {
    MapLayout layout;
    std::string error;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void. After a
    // failure the caller therefore goes on with whatever layout was filled.
    EXPECT_TRUE(ParseMapLayout(source, layout, error)) << error;
    return layout;
}

// Returns the first child of that name, or null. The pointer leads into node, so the JSON must
// outlive it, and node must have a "children" key, as a const lookup cannot add one.
const json* Child(const json& node, const std::string& name) {
    for (const json& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

// The object a {"ref": path} names, from the template's root.
const json* Resolve(const json& root, const std::string& path) {
    // A path "A/B" looks for A among the root's children and then for B among A's. The root's own
    // name is not part of the path, and the first name not found ends the walk with null.
    const json* node = &root;
    std::stringstream parts(path);
    for (std::string part; node && std::getline(parts, part, '/');) node = Child(*node, part);
    return node;
}

json ReadLayout(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be read gives empty text, on which parse throws, so the calling test
    // fails rather than skipping it.
    return json::parse(text.str());
}

}  // namespace

TEST(MapWalls, RunsOfWallBecomeFewBoxesThatCoverEachWallCellOnce) {
    // A 40 by 40 room with ten long walls inside: 4 + 10 boxes for some 700 wall cells.
    std::vector<std::string> hall(40, "#" + std::string(38, '.') + "#");
    hall.front() = hall.back() = std::string(40, '#');
    // The inner walls fill columns 4 to 33 of rows 3, 6 and so on up to 30. They touch neither one
    // another nor the outer walls, so each needs a box of its own.
    for (int i = 0; i < 10; ++i) hall[static_cast<size_t>(3 + 3 * i)].replace(4, 30, 30, '#');
    const struct {
        const char* what;
        std::vector<std::string> grid;
        // An upper limit, so a better merge still passes. For "a grid", three full rows plus three
        // single cells in each of the two gaps make 9 boxes, over the limit of 8. Running the two
        // side columns through as well brings it down to 7.
        size_t atMost;
    } kCases[] = {
        {"a ring", {"#####", "#...#", "#...#", "#####"}, 4},
        {"columns on a floor", {"#####", "#.#.#", "#.#.#", "#.#.#", "#####"}, 6},
        {"a solid block", {"####", "####", "####"}, 1},
        {"a grid", {"#####", "#.#.#", "#####", "#.#.#", "#####"}, 8},
        {"a long hall", hall, 14},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<WallBox> boxes = MergeWalls(c.grid);
        EXPECT_LE(boxes.size(), c.atMost);
        // One counter per cell, stored row by row: in a grid 5 wide, row 2, column 3 is entry 13.
        // All rows must be equally long for this.
        std::vector<int> covered(c.grid.size() * c.grid[0].size(), 0);
        for (const WallBox& b : boxes)
            for (int r = b.row; r < b.row + b.height; ++r)
                for (int col = b.col; col < b.col + b.width; ++col)
                    ++covered[static_cast<size_t>(r) * c.grid[0].size() + static_cast<size_t>(col)];
        // Comparing exact counts catches three mistakes at once: a wall cell left out (0), boxes
        // that overlap (2) and a box lying over floor (1 where 0 is expected).
        for (size_t r = 0; r < c.grid.size(); ++r)
            for (size_t col = 0; col < c.grid[r].size(); ++col)
                EXPECT_EQ(covered[r * c.grid[0].size() + col], c.grid[r][col] == '#' ? 1 : 0)
                    << "row " << r << " column " << col;
    }
}

TEST(MapTemplate, PlacesEveryPieceOnItsCellAndTheControllerReferencesThem) {
    const json map = BuildMapTemplate("Map_Test", Parse(SmallLayout()));
    EXPECT_EQ(map["name"], "Map_Test");
    ASSERT_EQ(map["components"].size(), 1u);
    EXPECT_EQ(map["components"][0]["type"], "MapController");
    const json& rules = map["components"][0]["fields"];
    EXPECT_EQ(rules["endAmount"], 1);
    EXPECT_EQ(rules["endTime"], 40);
    EXPECT_EQ(rules["refreshInterval"], 5);
    EXPECT_EQ(rules["maxEnemyAmount"], 2);
    EXPECT_EQ(rules["perRefreshAmount"], 1);
    EXPECT_EQ(rules["maxRefreshCount"], 3);

    // Every reference names an object of the template, of the kind the field expects.
    std::vector<std::pair<std::string, std::string>> refs;  // field, path
    // These fields hold one reference each, while those of the next loop hold lists of them.
    for (const char* single : {"light", "gate", "ground", "startPoint"})
        refs.push_back({single, rules[single]["ref"]});
    for (const char* list : {"walls", "enemyRefreshPoint", "enemies"})
        for (const json& r : rules[list]) refs.push_back({list, r["ref"]});
    for (const auto& [field, path] : refs) {
        SCOPED_TRACE(field + " -> " + path);
        const json* target = Resolve(map, path);
        ASSERT_NE(target, nullptr);
        // Fields missing from this table, such as light and startPoint, only have to resolve to an
        // object.
        const std::map<std::string, std::string> kTemplateOf = {
            {"walls", "Wall"}, {"gate", "Gate"}, {"ground", "Ground"}, {"enemies", "Enemy_Normal"}};
        if (auto it = kTemplateOf.find(field); it != kTemplateOf.end()) {
            EXPECT_EQ((*target)["template"], it->second);
        }
    }
    EXPECT_EQ((*Resolve(map, "Light"))["components"][0]["type"], "Light");
    // Each merged box becomes one wall object, and the controller must list them all.
    EXPECT_EQ(rules["walls"].size(), MergeWalls(SmallLayout()["grid"]).size());
    EXPECT_EQ(rules["enemyRefreshPoint"].size(), 2u);

    // Cells are world units centred on the origin, the first row at +z: 7 by 8 cells.
    EXPECT_EQ((*Child(map, "Ground"))["scale"], json({7, 1, 8}));
    // S stands in row 6, column 3, so x = 3 - 3 = 0 and z = 3.5 - 6 = -2.5.
    EXPECT_EQ((*Child(map, "StartPoint"))["position"], json({0, 0, -2.5}));
    EXPECT_EQ((*Child(map, "EndPortal"))["position"], json({0, 0, 2.5}));
    const json& gate = *Child(map, "Gate");
    // The middle of the three gate cells, row 2, columns 2 to 4.
    EXPECT_EQ(gate["position"], json({0, 0, 1.5}));
    EXPECT_EQ(gate["rotation"], json({0, 0, 0}));
    EXPECT_EQ(gate["scale"], json({1, 1, 1}));  // the Gate template is three cells wide
    // The wall under the alcove: row 4, columns 2..4.
    bool found = false;
    // The walls are searched rather than indexed, so the order in which the boxes come out does
    // not matter. The run's middle is column 3 of row 4, hence x = 0 and z = -0.5.
    for (const json& wall : (*Child(map, "Walls"))["children"])
        found |= wall["position"] == json({0, 0, -0.5}) && wall["scale"] == json({3, 1.2, 1});
    EXPECT_TRUE(found);

    // The guard stands on its cell facing its way; its route starts there and follows the
    // letters in order, as a ring of points.
    const json& guard = (*Child(map, "Enemies"))["children"][0];
    EXPECT_EQ(guard["position"], json({-2, 0, 0.5}));
    // No turn faces along z, as the unturned gate shows by lying across x, so facing right takes a
    // quarter turn about y.
    EXPECT_EQ(guard["rotation"], json({0, 90, 0}));
    const json& over = guard["overrides"][0];
    EXPECT_EQ(over["path"], "");
    EXPECT_EQ(over["type"], "NormalEnemyController");
    EXPECT_EQ(over["fields"]["viewDistance"], 5);
    EXPECT_EQ(over["fields"]["viewAngle"], 80);
    // Route "ac" gives three points, because the guard's own cell comes first: g in row 3, column
    // 1, then a in row 3, column 5, then c in row 5, column 4.
    std::vector<json> route;
    for (const json& p : over["fields"]["points"])
        route.push_back((*Resolve(map, p["ref"]))["position"]);
    EXPECT_EQ(route, (std::vector<json>{{-2, 0, 0.5}, {2, 0, 0.5}, {1, 0, -1.5}}));
}

// A block of at most two by two cells clear of every other wall is a pillar (a theme dresses
// it as a prop); a longer one, or one touching another wall, even at a corner, stays a wall.
TEST(MapTemplate, OnlySmallFreeStandingBlocksArePillars) {
    json source = SmallLayout();
    // The grid below has no spawn points, and a layout with waves but no spawn points is refused.
    source["maxRefreshCount"] = 0;
    // Counted from 0, the free block fills rows 4 and 5, columns 3 and 4. The single cell in row
    // 5, column 7 meets the wall cell in row 6, column 8 at a corner, and the run in row 7 is
    // three cells long.
    source["grid"] =
        json::array({"##########", "###.E.####", "###GGG####", "#g.....a.#", "#..##....#",
                     "#..##..#.#", "#.......##", "#.###..S.#", "#..c.....#", "##########"});
    const json map = BuildMapTemplate("Map_Test", Parse(source));
    std::map<std::string, json> byName;
    // Two walls of the same name would fall together here, and the count at the end of the test
    // would no longer match.
    for (const json& wall : (*Child(map, "Walls"))["children"]) byName[wall["name"]] = wall;
    ASSERT_EQ(byName.count("Pillar_01"), 1u);
    EXPECT_EQ(byName.count("Pillar_02"), 0u) << "the cell touching the corner and the 3-run";
    EXPECT_EQ(byName["Pillar_01"]["scale"], json({2, 1.2, 2}));
    EXPECT_EQ(byName["Pillar_01"]["template"], "Wall");
    EXPECT_EQ(map["components"][0]["fields"]["walls"].size(), byName.size());
}

TEST(MapTemplate, AGateDownAColumnTurnsAndStretchesToItsRun) {
    json source = SmallLayout();
    source["guards"] = json::array();
    // Without guards or waves there is nobody to defeat, so the kill goal of 1 has to go. endTime
    // stays at 40, since a layout with both at -1 is refused.
    source["endAmount"] = -1;
    source["maxRefreshCount"] = 0;
    source["grid"] = {"########", "#.S..#.#", "#....G.#", "#....GE#",
                      "#....G.#", "#....#.#", "########"};
    const json map = BuildMapTemplate("Map_Test", Parse(source));
    const json& gate = *Child(map, "Gate");
    EXPECT_EQ(gate["rotation"], json({0, 90, 0}));
    EXPECT_EQ(gate["scale"], json({1, 1, 1}));
    // This grid is 8 by 7, so x = column - 3.5 and z = 3 - row. The gate's middle, row 3, column
    // 5, lies at 1.5 and 0.
    EXPECT_EQ(gate["position"], json({1.5, 0, 0}));
    EXPECT_TRUE((*Child(map, "Enemies"))["children"].empty());
}

TEST(MapLayout, RefusesLayoutsThatCannotBePlayed) {
    const struct {
        const char* what;
        // Edits a fresh copy of SmallLayout in place. The grid indexes count from 0 while the
        // messages count rows and columns from 1, so grid[3] is reported as row 4.
        std::function<void(json&)> change;
        const char* error;
    } kCases[] = {
        {"ragged rows", [](json& j) { j["grid"][3] = "#g...a"; }, "row 4 is 6 cells long"},
        {"an unknown cell", [](json& j) { j["grid"][5] = "#r.?c.#"; }, "'?' is no map cell"},
        {"an open edge", [](json& j) { j["grid"][6] = "...S.r#"; }, "edge must be wall"},
        {"no start", [](json& j) { j["grid"][6] = "#....r#"; }, "one start 'S'"},
        {"two starts", [](json& j) { j["grid"][6] = "#.SS.r#"; }, "one start 'S', it has 2"},
        {"a guard without its entry", [](json& j) { j["grid"][5] = "#rg.c.#"; }, "2 'g' cells"},
        {"a route letter not drawn", [](json& j) { j["guards"][0]["route"] = "ax"; },
         "route point 'x' is not in the grid"},
        {"a point on no route", [](json& j) { j["guards"][0]["route"] = "a"; },
         "point 'c' is on no route"},
        {"a misspelt setting", [](json& j) { j["guards"][0]["viewDistnace"] = 5; },
         "'viewDistnace' is no setting"},
        {"an unknown facing", [](json& j) { j["guards"][0]["facing"] = "north"; },
         "'facing' expects"},
        {"a misspelt rule", [](json& j) { j["endAmmount"] = 1; }, "'endAmmount' is no layout"},
        {"a gate that does not close",
         [](json& j) {
             // Column 1 is now open beside the gate, so a path leads from the guard's row up and
             // over to the exit without crossing a G.
             j["grid"][1] = "#..E.##";
             j["grid"][2] = "#.GGG##";
         },
         "reached around its closed gate"},
        {"a broken gate", [](json& j) { j["grid"][2] = "##G#G##"; }, "one straight unbroken"},
        {"an exit walled in",
         [](json& j) {
             // The gate is gone too, so the exit is enclosed by plain wall and not by a closed
             // gate.
             j["grid"][1] = "###E###";
             j["grid"][2] = "#######";
         },
         "the exit cannot be reached"},
        {"a walled-in patrol point",
         [](json& j) {
             // The c in row 5, column 4 has wall on all four sides, while the rest of its route
             // stays open.
             j["grid"][5] = "#r.#c##";
             j["grid"][6] = "#..S#r#";
         },
         "a patrol point cannot be reached"},
        {"a node that ends at once",
         [](json& j) {
             j["endAmount"] = -1;
             j["endTime"] = -1;
         },
         "end at once"},
        {"more kills than enemies", [](json& j) { j["endAmount"] = 5; }, "'endAmount' 5 is more"},
        {"a guard with his back to the wall",
         [](json& j) {
             // Points a and c are removed together with the route, as a point on no route would be
             // refused for that reason. The guard in column 1 then faces right with the outer wall
             // directly behind him.
             j["grid"][3] = "#g....#";
             j["grid"][5] = "#r....#";
             j["guards"][0] = {{"facing", "right"}, {"lookAngle", 0}};
         },
         "row 4, column 2: a guard with wall at his back"},
        {"a kill target behind the closed gate",
         [](json& j) {
             // The only guard moves into the exit's alcove and the waves are turned off. No enemy
             // is left on the start's side of the gate, against a kill goal of 1.
             j["grid"][1] = "##gE.##";
             j["grid"][3] = "#....a#";
             j["maxRefreshCount"] = 0;
         },
         "'endAmount' 1 needs enemies behind the closed gate: 0 stand"},
        {"waves without spawn points",
         [](json& j) {
             // Both spawn points are removed while maxRefreshCount stays at 3.
             j["grid"][5] = "#...c.#";
             j["grid"][6] = "#..S..#";
         },
         "waves need spawn points"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that one case's damage does not carry over into the next.
        json source = SmallLayout();
        c.change(source);
        MapLayout layout;
        std::string error;
        EXPECT_FALSE(ParseMapLayout(source, layout, error));
        // Being refused is not enough: the message must be the one for this rule, or a layout that
        // fails for another reason would pass.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The shipped layouts: every one builds, and each leaves the player unseen at the start with
// cones long and wide enough to matter.
TEST(MapLayout, ShippedMapsAreFairAtTheStart) {
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(NK_SOURCE_DIR) / "content/maps")) {
        SCOPED_TRACE(entry.path().filename().string());
        // Beside the designers' maps, the generated ones of the random levels.
        maps += entry.path().stem().string().rfind("Map_Gen_", 0) != 0;
        const MapLayout layout = Parse(ReadLayout(entry.path()));
        EXPECT_LE(layout.width, layout.height) << "portrait, like the phone";
        for (const GuardPlan& g : layout.guards) {
            SCOPED_TRACE("guard at row " + std::to_string(g.cell.row + 1));
            // The fallbacks 2 and 120 lie outside the ranges checked below, so a shipped guard has
            // to set both values itself.
            const float view = g.tuning.value("viewDistance", 2.f);
            const float angle = g.tuning.value("viewAngle", 120.f);
            EXPECT_GE(view, 4.f);
            EXPECT_LE(view, 7.f);
            EXPECT_GE(angle, 60.f);
            EXPECT_LE(angle, 100.f);
            // Squared distances save the root. A guard 3 columns and 4 rows away gives 25, so a
            // view of 5 already fails, since the start must lie strictly beyond it. Walls and the
            // guard's facing are not considered.
            const float dx = float(g.cell.col - layout.start.col),
                        dz = float(g.cell.row - layout.start.row);
            EXPECT_GT(dx * dx + dz * dz, view * view) << "sees the start";
            // The route points themselves are measured, not the cells walked between them.
            for (Cell p : g.route) {
                const float px = float(p.col - layout.start.col),
                            pz = float(p.row - layout.start.row);
                EXPECT_GT(px * px + pz * pz, view * view) << "walks within sight of the start";
            }
        }
    }
    // Counts the layouts whose names do not begin with Map_Gen_, so adding or removing one of
    // those means changing this number.
    EXPECT_EQ(maps, 81);
}
