#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "MapGenerator.h"
#include "MapLayout.h"

using namespace nk::tools;
using nlohmann::json;

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// A seed makes the same bytes every time, through the tool as well; other seeds make other
// maps, not only another idea line.
TEST(MapGenerator, ASeedAlwaysMakesTheSameTextAndOtherSeedsOtherMaps) {
    std::set<json> grids;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const std::string text = GenerateMapLayout(seed);
        EXPECT_EQ(GenerateMapLayout(seed), text) << seed;
        const json layout = json::parse(text);
        EXPECT_EQ(layout["idea"].get<std::string>().rfind(
                      "Generated from seed " + std::to_string(seed) + ": ", 0),
                  0u);
        grids.insert(layout["grid"]);
    }
    EXPECT_EQ(grids.size(), 60u);

    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("generated-" + std::to_string(::getpid()));
    const std::string command = std::string(NK_MAPGEN) + " --generate 1000000000 " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadText(out), GenerateMapLayout(1000000000));
    std::filesystem::remove(out);
    for (const char* seed : {"-1", "1000000001", "7x", ""}) {
        const std::string refused =
            std::string(NK_MAPGEN) + " --generate '" + seed + "' " + out.string() + " 2>/dev/null";
        EXPECT_EQ(WEXITSTATUS(std::system(refused.c_str())), 2) << seed;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Every seed of a range makes a map the map tool takes, fair at the start as the shipped maps
// must be, and the seeds between them vary the size, the guards and the boss.
TEST(MapGenerator, TheMapToolAcceptsWhatTheSeedsMake) {
    std::set<int> widths, heights, guardCounts;
    int bosses = 0, patrols = 0, turning = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const json source = json::parse(GenerateMapLayout(seed));
        MapLayout layout;
        std::string error;
        ASSERT_TRUE(ParseMapLayout(source, layout, error)) << error;
        EXPECT_LE(layout.width, layout.height);
        ASSERT_TRUE(layout.hasExit);
        EXPECT_EQ(layout.gate.size(), 3u);
        EXPECT_GE(layout.endAmount, 1);
        widths.insert(layout.width);
        heights.insert(layout.height);
        int guards = 0;
        for (const GuardPlan& g : layout.guards) {
            guards += !g.boss;
            bosses += g.boss;
            patrols += !g.route.empty();
            turning += g.route.empty() && g.tuning.value("lookAngle", 0) > 0;
            const float view = g.tuning.value("viewDistance", 0.f);
            EXPECT_GE(view, 4.f);
            EXPECT_LE(view, 7.f);
            std::vector<Cell> seen = g.route;
            seen.push_back(g.cell);
            for (Cell c : seen) {
                const float dx = float(c.col - layout.start.col),
                            dz = float(c.row - layout.start.row);
                EXPECT_GT(dx * dx + dz * dz, view * view) << "in sight of the start";
            }
        }
        EXPECT_GE(guards, 1);
        guardCounts.insert(guards);
    }
    EXPECT_GE(widths.size(), 4u);
    EXPECT_GE(heights.size(), 10u);
    EXPECT_GE(guardCounts.size(), 5u);
    EXPECT_GT(bosses, 50);
    EXPECT_GT(patrols, 100);
    EXPECT_GT(turning, 100);
}

// The random levels' generated maps are what their seeds make here: the content can be made
// again from its seeds, on this machine and library as on the one that made it.
TEST(MapGenerator, ShippedGeneratedMapsAreWhatTheirSeedsMake) {
    const std::regex named("Map_Gen_0*(\\d+)");
    int generated = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(NK_SOURCE_DIR) / "content/maps")) {
        std::smatch seed;
        const std::string stem = entry.path().stem().string();
        if (!std::regex_match(stem, seed, named)) continue;
        const std::string text = ReadText(entry.path());
        if (json::parse(text)["idea"].get<std::string>().rfind("Generated from seed", 0) != 0)
            continue;  // a designer's own map in the pool
        SCOPED_TRACE(stem);
        ++generated;
        EXPECT_EQ(text, GenerateMapLayout(static_cast<uint32_t>(std::stoul(seed[1]))));
    }
    EXPECT_GT(generated, 0);
}
