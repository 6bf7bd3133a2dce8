// The real executable on a copy of the content with crafted mistakes in it: the game boots,
// says what it left out, and saves at quit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace fs = std::filesystem;

TEST(BadContentBoot, TheGameBootsWithoutTheBadPartsAndSavesAtQuit) {
    TempFolder data;
    fs::path content = data.path() / "content";
    fs::copy(NK_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::path scene = content / "scenes/LoginScene.json";
    std::ifstream in(scene);
    nlohmann::json login = nlohmann::json::parse(in);
    in.close();
    login["objects"].push_back({{"name", "Bad"}, {"components", {5, {{"type", 5}}}}});
    login["objects"].push_back({{"name", 5}});
    login["objects"].push_back({{"template", "NoSuchTemplate"}, {"name", "Lost"}});
    std::ofstream(scene) << login.dump(1);
    // Start-up waits for the run settings: an unreadable file must not hold it up.
    std::ofstream(content / "settings/DebugSetting.json") << "{\"isSkipAd\": \"yes\", broken";

    GameRun run = RunGame({"--headless", "--frames", "30", "--trace-events", "--data-dir",
                           data.str(), "--content", content.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"scene 'LoginScene': object 'LoginScene/Bad', field 'components[0]'",
          "scene 'LoginScene': object 'LoginScene/Bad', field 'components[1].type'",
          "scene 'LoginScene': object 'LoginScene/GameObject', field 'name' expects a string",
          "names template 'NoSuchTemplate', which does not load: no such key in the catalogue",
          "run settings DebugSetting: not a JSON object", "event GameInited"})
        EXPECT_TRUE(run.Contains(line)) << line << "\n" << run.output;
    EXPECT_TRUE(fs::exists(data.path() / "GameData/data.typ")) << run.output;
}

// Start-up waits for the run settings: one the catalogue does not list leaves the defaults.
TEST(BadContentBoot, RunSettingsMissingFromTheCatalogueLeaveTheDefaults) {
    TempFolder data;
    fs::path content = data.path() / "content";
    fs::copy(NK_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::path catalog = content / "catalog.json";
    std::ifstream in(catalog);
    nlohmann::json listed = nlohmann::json::parse(in);
    in.close();
    nlohmann::json& assets = listed["assets"];
    size_t before = assets.size();
    for (auto it = assets.begin(); it != assets.end();)
        it = (*it)["key"] == "DebugSetting" ? assets.erase(it) : it + 1;
    ASSERT_EQ(assets.size(), before - 1);
    std::ofstream(catalog) << listed.dump(1);

    GameRun run = RunGame({"--headless", "--frames", "30", "--trace-events", "--data-dir",
                           data.str(), "--content", content.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("asset 'DebugSetting': no such key in the catalogue")) << run.output;
    EXPECT_TRUE(run.Contains("event GameInited")) << run.output;
}
