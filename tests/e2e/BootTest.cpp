/*
 * Checks what a run of the game leaves behind: its exit code, the printed log, the state report
 * and the files in the data folder. The tests cover start-up order, profiles that are new, kept,
 * incomplete or corrupt, refused command lines, and previews and screenshots that fail. Data
 * folders are temporary, and two runs share one only where the second must find what the first
 * saved. Three exit codes are told apart: 0 for a good run, 1 for a run that failed at its task
 * and 2 for a refused command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameRun.h"

TEST(Boot, HeadlessRunRaisesConfigLoadedBeforeGameInitedAndExitsCleanly) {
    TempFolder data;
    GameRun run =
        RunGame({"--headless", "--frames", "60", "--trace-events", "--data-dir", data.str()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t loaded = run.Find("event ConfigLoaded");
    size_t inited = run.Find("event GameInited");
    // Both must be found before their offsets are compared: npos is the largest size_t, so a
    // missing GameInited would otherwise pass the check below.
    ASSERT_NE(loaded, std::string::npos) << run.output;
    ASSERT_NE(inited, std::string::npos) << run.output;
    EXPECT_LT(loaded, inited);
    // The login scene brings every manager module initialisation reaches for.
    EXPECT_FALSE(run.Contains("[ERROR]")) << run.output;
}

TEST(Boot, ReportStateSummarisesTheRun) {
    TempFolder data;
    std::string report = (data.path() / "state.json").string();
    GameRun run = RunGame(
        {"--headless", "--frames", "30", "--data-dir", data.str(), "--report-state", report});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json state = ReadJson(report);
    // ReadJson does not throw on a missing or broken report, so this stops the test before a field
    // is looked up in a discarded value.
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["frames"], 30);
    // A headless frame steps 1/60 second by default, so 30 frames give 0.5; the tolerance leaves
    // room for rounding.
    EXPECT_NEAR(state["gameTime"].get<double>(), 0.5, 1e-3);
}

TEST(Boot, OnlyTheMobileOptionMakesTheDesktopCountAsAPhone) {
    for (bool mobile : {false, true}) {
        TempFolder data;
        std::string report = (data.path() / "state.json").string();
        std::vector<std::string> args = {"--headless", "--frames",       "2",   "--data-dir",
                                         data.str(),   "--report-state", report};
        if (mobile) args.push_back("--mobile");
        GameRun run = RunGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json state = ReadJson(report);
        ASSERT_FALSE(state.is_discarded());
        EXPECT_EQ(state["device"]["mobile"], mobile);
        // The platform must stay the same in both passes: --mobile makes the device count as a
        // phone without changing what it runs on.
        EXPECT_EQ(state["device"]["platform"], "Linux");
    }
}

// The shipped texts need only the two shipped fonts; a shown character that they lack brings
// the whole CJK font in behind them.
TEST(Boot, AShownCharacterTheShippedFontsLackLoadsTheWholeFont) {
    for (const char* shown : {"", "\xe9\xbe\x98" /* U+9F98 */}) {
        TempFolder data;
        std::string report = (data.path() / "state.json").string();
        std::vector<std::string> args = {"--headless", "--frames",       "30",  "--data-dir",
                                         data.str(),   "--report-state", report};
        if (*shown) args.insert(args.end(), {"--show-text", shown});
        GameRun run = RunGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json state = ReadJson(report);
        ASSERT_FALSE(state.is_discarded());
        // With a character to show, three fonts are loaded and no fallback is pending any more;
        // with none, two are loaded and the fallback still waits.
        EXPECT_EQ(state["fonts"]["count"], *shown ? 3 : 2) << shown;
        EXPECT_EQ(state["fonts"]["fallbackPending"], !*shown) << shown;
    }
}

// Between the runs the save gains money and a second skin, worn, as the shop would leave it:
// the next run plays with them and writes them back at its quit.
TEST(Boot, TheProfileIsSavedAtQuitAndKeptByTheNextRun) {
    TempFolder data;
    const std::filesystem::path save = data.path() / "GameData/data.typ";
    std::string report = (data.path() / "state.json").string();
    // Both calls use the same data folder, so the second run loads what the first one saved.
    // EXPECT is used here because a failing ASSERT returns without a value, which a lambda that
    // returns JSON does not allow.
    auto run = [&](int frames) {
        GameRun r = RunGame({"--headless", "--frames", std::to_string(frames), "--data-dir",
                             data.str(), "--report-state", report});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.Contains("BaseDataContainer count=9")) << r.output;
        return ReadJson(report);
    };
    nlohmann::json first = run(20);
    ASSERT_TRUE(std::filesystem::exists(save));
    EXPECT_EQ(first["level"], 1);
    EXPECT_EQ(first["node"], 1);
    EXPECT_EQ(first["skin"], 1);
    EditJson(save, [](nlohmann::json& profile) {
        profile["Currency"]["curDict"]["1"] = 120;
        profile["skin"] = 4;
        profile["unlockSkins"] = {1, 4};
    });
    nlohmann::json second = run(120);
    EXPECT_EQ(second["uid"], first["uid"]);
    EXPECT_EQ(second["money"], 120);
    EXPECT_EQ(second["skin"], 4);
    EXPECT_EQ(second["player"]["object"], "Player_04(Clone)");
    // Whatever the second run writes at its quit must still hold the edited values; a save made
    // from defaults would lose the money and the skin here.
    nlohmann::json kept = ReadJson(save);
    EXPECT_EQ(kept["Uid"], first["uid"]);
    EXPECT_EQ(kept["Currency"]["curDict"]["1"], 120);
    EXPECT_EQ(kept["skin"], 4);
    EXPECT_EQ(kept["unlockSkins"], nlohmann::json::array({1, 4}));
}

// Saves written by hand, or by an older game: what they lack, or a skin the tables do not
// know, starts as in a new profile, and the level loads as it would for one.
TEST(Boot, ASaveLackingMembersOrWearingAnUnknownSkinStillLoadsTheLevel) {
    struct Case {
        const char* save;
        const char* warning;
        int money;
    };
    // The first save holds 50 under key 1 of curDict, so the run reports 50; the other two have no
    // Currency and report 0.
    const Case cases[] = {
        {R"({"Uid":"hand","abType":5,"Level":1,"Node":1,"Currency":{"curDict":{"1":50}}})",
         "no Token, IsA, RandomLevel", 50},
        {R"({"Uid":"hand","abType":4,"skin":99,"unlockSkins":[1]})",
         "skin 99 has no ConfigSkin row; wearing skin 1", 0},
        {"{}", "no player id in the save", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        TempFolder data;
        std::filesystem::create_directories(data.path() / "GameData");
        std::ofstream(data.path() / "GameData/data.typ") << c.save;
        std::string report = (data.path() / "state.json").string();
        GameRun run = RunGame(
            {"--headless", "--frames", "150", "--data-dir", data.str(), "--report-state", report});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.Contains(c.warning)) << run.output;
        EXPECT_FALSE(run.Contains("[error]")) << run.output;
        nlohmann::json state = ReadJson(report);
        // The list is compared whole, so after 2.5 seconds of game time no other panel, a loading
        // one included, may still be open.
        EXPECT_EQ(state["panels"], nlohmann::json::array({"MainPanel"}));
        EXPECT_EQ(state["player"]["object"], "Player_01(Clone)");
        EXPECT_EQ(state["level"], 1);
        EXPECT_EQ(state["node"], 1);
        EXPECT_EQ(state["skin"], 1);
        EXPECT_EQ(state["money"], c.money);
        EXPECT_NE(state["uid"], "");
        nlohmann::json saved = ReadJson(data.path() / "GameData/data.typ");
        EXPECT_EQ(saved["unlockSkins"], nlohmann::json::array({1}));
        // The first two saves bring 5 and 4 themselves; the empty object has no abType, so the run
        // must have written one of the same two values.
        EXPECT_TRUE(saved["abType"] == 4 || saved["abType"] == 5) << saved;
    }
}

TEST(Boot, ACorruptProfileIsKeptAsideAndTheRunGoesOn) {
    TempFolder data;
    std::filesystem::create_directories(data.path() / "GameData");
    std::ofstream(data.path() / "GameData/data.typ") << "{\"Uid\": 42, broken";
    GameRun run = RunGame({"--headless", "--frames", "20", "--data-dir", data.str()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("data.typ")) << run.output;
    // The broken text has to survive byte for byte under the .bad name; a missing file would leave
    // kept empty and fail the comparison.
    std::ifstream bad(data.path() / "GameData/data.typ.bad");
    // The extra parentheses keep this from being read as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(bad)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{\"Uid\": 42, broken");
    std::ifstream fresh(data.path() / "GameData/data.typ");
    // The third argument turns exceptions off, so text that is not JSON comes back as discarded.
    // By the time the run has ended, a readable profile must have taken the broken one's place.
    EXPECT_FALSE(nlohmann::json::parse(fresh, nullptr, false).is_discarded());
}

TEST(Boot, TheLogFileGetsWhatStderrGets) {
    TempFolder data;
    std::string logFile = (data.path() / "game.log").string();
    GameRun run = RunGame({"--headless", "--frames", "5", "--data-dir", data.str(), "--log-file",
                           logFile, "--trace-events"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(logFile);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each line is looked for in both places, so one that reached only the file or only the output
    // fails.
    for (const char* line :
         {"BaseDataContainer count=9", "event ConfigLoaded", "event GameInited"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
        EXPECT_TRUE(run.Contains(line)) << line;
    }
}

TEST(Boot, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Some values are wrong only in part: 0x844 has the right form but a width of zero, and
    // 390x844x2 has one part too many, yet both must give the same message as a bare 390. Others
    // are well formed but lack or clash with another option, as --node 2 does without --level.
    for (const Case& c : std::vector<Case>{
             {{"--frames"}, "--frames needs a value"},
             {{"--frames", "ten"}, "whole number"},
             {{"--frames", "0"}, "--frames takes a whole number of frames from 1"},
             {{"--headless", "--frames", "1", "--top-down"}, "--top-down needs --preview"},
             {{"--dt", "0"}, "--dt takes seconds"},
             {{"--fps", "0"}, "--fps takes a whole number"},
             {{"--seed", "-1"}, "--seed takes a whole number"},
             {{"--size", "390"}, "--size takes WIDTHxHEIGHT"},
             {{"--size", "0x844"}, "--size takes WIDTHxHEIGHT"},
             {{"--size", "390x844x2"}, "--size takes WIDTHxHEIGHT"},
             {{"--safe-insets", "47"}, "--safe-insets takes TOP,BOTTOM"},
             {{"--safe-insets", "47,-1"}, "--safe-insets takes TOP,BOTTOM"},
             {{"--bogus"}, "unknown option '--bogus'"},
             {{"--node", "2"}, "--node needs --level"},
             {{"--level", "0"}, "--level takes a whole number from 1"},
             {{"--until-cleared"}, "--until-cleared needs --autoplay"},
             {{"--autoplay", "--input", "script.txt"}, "give one"},
             {{"--replay", "run.json", "--seed", "3"}, "--replay plays the recorded run"},
             {{"--headless", "--frames", "1", "--input", "/nonexistent/script"}, "cannot read"},
             {{"--headless", "--frames", "1", "--data-dir", ""}, "--data-dir needs a value"},
             {{"--headless", "--frames", "1", "--input",
               std::filesystem::temp_directory_path().string()},
              "is a folder"},
         }) {
        GameRun run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.Contains(c.says)) << run.output;
    }
}

// The command line itself is well formed, so the exit code is 1 and not 2. One frame is the
// shortest run allowed, and even there the failed load has to decide the exit code.
TEST(Boot, APreviewThatDoesNotLoadFailsHoweverShortTheRun) {
    for (const char* frames : {"1", "30"}) {
        TempFolder data;
        GameRun run = RunGame(
            {"--headless", "--frames", frames, "--data-dir", data.str(), "--preview", "Nope"});
        EXPECT_EQ(run.exitCode, 1) << frames << run.output;
        EXPECT_TRUE(run.Contains("'Nope' did not load")) << run.output;
    }
}

TEST(Boot, AScreenshotThatCannotBeWrittenStillSavesAtQuit) {
    TempFolder data;
    // Nothing in the test creates these folders, so writing the picture fails. The profile must be
    // saved all the same, so the failure may not cut the quit short.
    GameRun run = RunGame({"--headless", "--frames", "20", "--data-dir", data.str(), "--screenshot",
                           (data.path() / "no/such/folder/shot.png").string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.Contains("cannot write the screenshot")) << run.output;
    EXPECT_TRUE(std::filesystem::exists(data.path() / "GameData/data.typ")) << run.output;
}

// The shipped game loads the saved level under the loading panel: a new profile stands on
// the start point of level 1's first map.
TEST(Boot, ANewProfileStandsOnTheStartPointOfTheFirstMap) {
    TempFolder data;
    std::string report = (data.path() / "state.json").string();
    GameRun run = RunGame(
        {"--headless", "--frames", "30", "--data-dir", data.str(), "--report-state", report});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json state = ReadJson(report);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["node"], 1);
    // operator[] on a missing key would insert a null and go on, so the test stops here if the
    // report has no map.
    ASSERT_TRUE(state.contains("map")) << state.dump();
    EXPECT_EQ(state["map"]["object"], "Map_01(Clone)");
    EXPECT_EQ(state["map"]["mapId"], 101);
    EXPECT_EQ(state["map"]["playing"], false) << "play starts with the first drag";
    ASSERT_TRUE(state.contains("player")) << state.dump();
    EXPECT_EQ(state["player"]["object"], "Player_01(Clone)");
    EXPECT_EQ(state["player"]["position"], state["map"]["startPoint"]);
    // The equality above would also hold if both points were left at zero; this rules that out.
    EXPECT_NE(state["map"]["startPoint"], nlohmann::json({0, 0, 0}));
    EXPECT_EQ(state["health"], 10) << "the new profile's empty health is filled";
}
