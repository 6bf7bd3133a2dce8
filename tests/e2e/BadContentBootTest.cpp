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
    fs::path content = CopyContent(data);
    EditJson(content / "scenes/LoginScene.json", [](nlohmann::json& login) {
        login["objects"].push_back({{"name", "Bad"}, {"components", {5, {{"type", 5}}}}});
        login["objects"].push_back({{"name", 5}});
        login["objects"].push_back({{"template", "NoSuchTemplate"}, {"name", "Lost"}});
    });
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
    fs::path content = CopyContent(data);
    size_t removed = 0;
    EditJson(content / "catalog.json", [&](nlohmann::json& listed) {
        nlohmann::json& assets = listed["assets"];
        size_t before = assets.size();
        for (auto it = assets.begin(); it != assets.end();)
            it = (*it)["key"] == "DebugSetting" ? assets.erase(it) : it + 1;
        removed = before - assets.size();
    });
    ASSERT_EQ(removed, 1u);

    GameRun run = RunGame({"--headless", "--frames", "30", "--trace-events", "--data-dir",
                           data.str(), "--content", content.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("asset 'DebugSetting': no such key in the catalogue")) << run.output;
    EXPECT_TRUE(run.Contains("event GameInited")) << run.output;
}
