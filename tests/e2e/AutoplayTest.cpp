/*
 * Records runs of the game and replays them, expecting an equal state report at the end, and
 * checks which node a run starts on. Play does the shared work: it adds the headless, data folder
 * and report options, waits for the game to finish and parses the report. Each call to it within a
 * test gets its own subfolder, so a replay cannot lean on the profile that the recorded run saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

// A run of the game with its state report read back.
struct Played {
    GameRun run;
    nlohmann::json state;
};

// The profile goes into the save subfolder and the report beside it. args is taken by value, so
// the options added here stay out of the caller's list. ReadJson does not throw on a missing
// report but gives a discarded value, so callers have to look at run.exitCode first.
Played Play(const std::filesystem::path& data, std::vector<std::string> args) {
    const std::string report = (data / "state.json").string();
    args.insert(args.end(),
                {"--headless", "--data-dir", (data / "save").string(), "--report-state", report});
    Played played;
    played.run = RunGame(args);
    played.state = ReadJson(report);
    return played;
}

// The bot finishes a node played directly, and its recorded run, played again on another
// data folder, ends in the very same state report, its tally included.
TEST(Autoplay, TheBotFinishesANodeAndItsRecordingReplaysToTheSameReport) {
    TempFolder folder;
    const std::string recording = (folder.path() / "run.json").string();
    const Played bot =
        Play(folder.path() / "bot", {"--autoplay", "--until-cleared", "--level", "2", "--node", "2",
                                     "--seed", "3", "--frames", "3600", "--record", recording});
    ASSERT_EQ(bot.run.exitCode, 0) << bot.run.output;
    const nlohmann::json& tally = bot.state["autoplay"];
    EXPECT_TRUE(tally["cleared"]) << bot.state.dump(1);
    EXPECT_EQ(bot.state["map"]["mapId"], 103);
    EXPECT_EQ(tally["kills"], bot.state["map"]["kills"]);
    // One enemy may be left over: with 10 on the map, 9 kills still pass.
    EXPECT_GE(tally["kills"].get<int>(), bot.state["map"]["enemies"].get<int>() - 1);
    EXPECT_EQ(tally["deaths"], 0);
    // It quit once the node was finished, well before the frames ran out.
    EXPECT_LT(bot.state["frames"].get<int>(), 3600);

    // Only the recording is passed, so the level, node, seed and length of the run all have to
    // come from it.
    const Played replay = Play(folder.path() / "replay", {"--replay", recording});
    ASSERT_EQ(replay.run.exitCode, 0) << replay.run.output;
    // The whole report is compared, so a field that depended on the data folder or on the clock
    // would break this.
    EXPECT_EQ(replay.state, bot.state);
}

// A scripted player's run records as well: up the first map, a pause and a resume by key,
// and a command.
TEST(Autoplay, AScriptedRunRecordsAndReplaysToTheSameReport) {
    TempFolder folder;
    const std::string recording = (folder.path() / "run.json").string();
    const std::string input = (folder.path() / "input.txt").string();
    // The drag takes y from 300 to 420 between 2 and 2.1 seconds, and the last step comes at 4
    // seconds, well inside the 10 seconds that 600 frames last.
    std::ofstream(input) << "2 down 375 300\n2.05 move 375 320\n2.1 move 375 420\n3 keydown p\n"
                            "3.2 keyup p\n3.5 keydown space\n3.6 keyup space\n4 rewarded\n";
    const Played scripted = Play(folder.path() / "scripted",
                                 {"--input", input, "--frames", "600", "--record", recording});
    ASSERT_EQ(scripted.run.exitCode, 0) << scripted.run.output;
    EXPECT_FALSE(scripted.state.contains("autoplay"));
    const Played replay = Play(folder.path() / "replay", {"--replay", recording});
    ASSERT_EQ(replay.run.exitCode, 0) << replay.run.output;
    EXPECT_EQ(replay.state, scripted.state);
    // Two runs in which nothing moved could also have equal reports; this shows that the drag
    // really moved the player.
    EXPECT_NE(replay.state["player"]["position"], scripted.state["map"]["startPoint"]);
    // The script's command ran again too.
    EXPECT_TRUE(replay.run.Contains("rewarded result")) << replay.run.output;
}

TEST(Autoplay, AReplayOfAnotherBuildOrAMalformedOneIsRefused) {
    TempFolder folder;
    const std::string recording = (folder.path() / "run.json").string();
    const Played recorded =
        Play(folder.path() / "rec", {"--autoplay", "--frames", "200", "--record", recording});
    ASSERT_EQ(recorded.run.exitCode, 0) << recorded.run.output;
    const nlohmann::json good = ReadJson(recording);
    ASSERT_TRUE(good.is_object());
    // One way to spoil a recording: what labels a failure, spoil edits the parsed JSON, and says
    // is a fragment the refusal must print.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"another build", [](nlohmann::json& j) { j["build"] = "0123456789abcdef"; },
         "another build"},
        {"another format", [](nlohmann::json& j) { j["format"] = 2; }, "another format"},
        {"no seed", [](nlohmann::json& j) { j.erase("seed"); }, "missing"},
        {"frames of none", [](nlohmann::json& j) { j["frames"] = 0; }, "out of its range"},
        {"an input past the end",
         [](nlohmann::json& j) {
             j["inputs"].push_back({100000, "down", 1, 1});
         },
         "malformed"},
        {"an unknown key",
         [](nlohmann::json& j) {
             // Frame 199 lies inside the 200 recorded ones, so it is the key that gets this input
             // refused, not its time.
             j["inputs"].push_back({199, "keydown", "q"});
         },
         "malformed"},
        {"not a recording",
         [](nlohmann::json& j) {
             j = {{"dataList", 1}};
         },
         "not a recorded"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy of the good recording, so the mistakes do not add up
        // and the printed reason belongs to this one alone.
        nlohmann::json spoilt = good;
        c.spoil(spoilt);
        const std::string file = (folder.path() / "spoilt.json").string();
        std::ofstream(file) << spoilt.dump();
        const GameRun run = RunGame({"--headless", "--replay", file});
        EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.output;
        EXPECT_TRUE(run.Contains("cannot replay")) << c.what << ": " << run.output;
        EXPECT_TRUE(run.Contains(c.says)) << c.what << ": " << run.output;
    }
    const std::string text = (folder.path() / "text.json").string();
    // An input script is not JSON, and the file named none does not exist; both must end with the
    // same exit code as a spoilt recording.
    std::ofstream(text) << "3 down 375 300\n";
    EXPECT_EQ(RunGame({"--headless", "--replay", text}).exitCode, 2);
    EXPECT_EQ(RunGame({"--headless", "--replay", (folder.path() / "none").string()}).exitCode, 2);
}

// --level and --node move a fresh or a saved profile to that node; one the tables lack is
// refused.
TEST(Autoplay, ARunStartsOnTheNodeAskedFor) {
    TempFolder folder;
    const Played fresh =
        Play(folder.path() / "fresh", {"--level", "3", "--node", "2", "--frames", "240"});
    ASSERT_EQ(fresh.run.exitCode, 0) << fresh.run.output;
    EXPECT_EQ(fresh.state["level"], 3);
    EXPECT_EQ(fresh.state["node"], 2);
    EXPECT_EQ(fresh.state["map"]["mapId"], 105);
    EXPECT_EQ(fresh.state["player"]["position"], fresh.state["map"]["startPoint"]);

    // A saved profile, even one in random play, is only moved: it stays the same player.
    const std::filesystem::path saved = folder.path() / "saved";
    std::filesystem::create_directories(saved / "save/GameData");
    // Play passes the save subfolder as the data folder, so the profile has to lie in
    // save/GameData to be loaded.
    std::ofstream(saved / "save/GameData/data.typ")
        << nlohmann::json{{"Uid", "e2e"},     {"abType", 1},    {"IsA", true}, {"Level", 7},
                          {"Node", 3},        {"Health", 2},    {"skin", 1},   {"unlockSkins", {1}},
                          {"RandomLevel", 4}, {"RandomNode", 1}}
               .dump();
    const Played moved = Play(saved, {"--level", "5", "--frames", "240"});
    ASSERT_EQ(moved.run.exitCode, 0) << moved.run.output;
    EXPECT_EQ(moved.state["level"], 5);
    // Without --node the run starts on the level's first node, not on the saved node 3.
    EXPECT_EQ(moved.state["node"], 1);
    EXPECT_EQ(moved.state["map"]["mapId"], 108);
    // The saved health was 2, so the move is expected to fill it up as well.
    EXPECT_EQ(moved.state["health"], 10);
    EXPECT_EQ(moved.state["uid"], "e2e");

    // A generated level (past a gap in the level ids) is played as a random level, from
    // where finishing the last configured level leaves the profile.
    int generated = 0, generatedMap = 0;
    const nlohmann::json levels =
        ReadJson(std::filesystem::path(NK_CONTENT_DIR) / "tables/ConfigLevel.json");
    // Takes the first row with an id above 1000; later ones are passed over once generated is set.
    // As the run below gives no --node, the row's first node id is the map to expect.
    for (const nlohmann::json& row : levels["dataList"])
        if (!generated && row["id"].get<int>() > 1000) {
            generated = row["id"].get<int>();
            generatedMap = row["node_ids"][0].get<int>();
        }
    ASSERT_NE(generated, 0);
    const Played pooled =
        Play(folder.path() / "pooled", {"--level", std::to_string(generated), "--frames", "240"});
    ASSERT_EQ(pooled.run.exitCode, 0) << pooled.run.output;
    EXPECT_EQ(pooled.state["map"]["mapId"], generatedMap);
    EXPECT_EQ(pooled.state["level"], 40);
    EXPECT_EQ(pooled.state["node"], 4);

    const Played beyond =
        Play(folder.path() / "beyond", {"--level", "3", "--node", "4", "--frames", "240"});
    EXPECT_EQ(beyond.run.exitCode, 2);
    EXPECT_TRUE(beyond.run.Contains("--level 3 --node 4: the level tables have no such node"))
        << beyond.run.output;
}

}  // namespace
