#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Waits up to ten seconds of real time for `fragment` in the log file.
bool AwaitLog(const fs::path& log, const std::string& fragment) {
    for (int i = 0; i < 200; ++i) {
        if (FileText(log).find(fragment) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The watched source folder for a run: only what the test changes.
struct WatchedSource {
    explicit WatchedSource(const fs::path& folder) : path(folder) {
        ::setenv("NK_WATCH_DIR", folder.c_str(), 1);
    }
    ~WatchedSource() { ::unsetenv("NK_WATCH_DIR"); }
    fs::path path;
};

// A designer saves the first map with its start a row lower while the node waits for its
// first drag: the node starts again on the new start point. A later save with a hole in the
// outer wall is refused with the map tool's words, and the last good map stays in play.
TEST(Watch, AChangedLayoutRestartsTheNodeOnItAndARefusedOneLeavesTheLastGoodMap) {
    TempFolder data;
    const fs::path content = CopyContent(data);
    const WatchedSource source(data.path() / "source");
    const std::string layout = FileText(fs::path(NK_SOURCE_DIR) / "content/maps/Map_01.json");
    const std::string start = "\"###....S....###\",\n    \"###.........###\",";
    const std::string lower = "\"###.........###\",\n    \"###....S....###\",";
    ASSERT_NE(layout.find(start), std::string::npos);
    WriteFile(source.path / "maps/Map_01.json", layout);
    const fs::path log = data.path() / "game.log";

    std::string lowered = layout, holed = layout;
    lowered.replace(lowered.find(start), start.size(), lower);
    holed.replace(holed.find(start), start.size(), lower);
    holed.replace(holed.find("\"###############\""), 17, "\"######.########\"");
    bool built = false, refused = false;
    std::thread designer([&] {
        // Once the node is on screen (the watch has looked by then too).
        if (!AwaitLog(log, "watching")) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        WriteFile(source.path / "maps/Map_01.json", lowered);
        built = AwaitLog(log, "map Map_01 built again");
        WriteFile(source.path / "maps/Map_01.json", holed);
        refused = AwaitLog(log, "--watch: map Map_01: ");
    });
    const auto [run, state] =
        RunScripted(data, "",
                    {"--headless", "--watch", "--fps", "60", "--frames", "480", "--content",
                     content.string(), "--log-file", log.string()});
    designer.join();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(built) << run.output;
    EXPECT_TRUE(refused) << run.output;
    EXPECT_TRUE(run.Contains("row 1")) << "the tool's own words name the place: " << run.output;
    EXPECT_EQ(state["map"]["startPoint"], nlohmann::json::array({0, 0, -9.5})) << state["map"];
    EXPECT_EQ(state["player"]["position"], state["map"]["startPoint"]);
    EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel"}));
}

}  // namespace
