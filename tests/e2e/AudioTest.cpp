/*
 * Runs the real executable and judges its audio from the state report and the printed log, since
 * no test listens to sound. Two tests run headless and read the report's audio object, while the
 * third takes a screenshot and looks only at the output. Every run gets a new TempFolder as its
 * data folder, so a saved switch file is there only if the test wrote it before the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameRun.h"

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Headless runs are silent, but the players keep their state: the report shows what a
// window would have played.
TEST(Audio, TheShippedGameLoopsBgm4OnTheMusicPlayerAndHonoursTheSavedSwitches) {
    for (const char* saved : {"", "True_False"}) {
        TempFolder data;
        if (*saved) {
            std::filesystem::create_directories(data.path() / "GameData");
            std::ofstream(data.path() / "GameData/audio.typ") << saved;
        }
        std::string report = (data.path() / "state.json").string();
        // 150 frames are 2.5 seconds of game time at 60 frames a second, which has to be enough
        // for the fade-in checked below.
        GameRun run = RunGame(
            {"--headless", "--frames", "150", "--data-dir", data.str(), "--report-state", report});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        nlohmann::json audio = ReadJson(report)["audio"];
        ASSERT_TRUE(audio.is_object()) << run.output;
        EXPECT_EQ(audio["music"]["clip"], "bgm4") << saved;
        EXPECT_EQ(audio["music"]["playing"], true) << saved;
        EXPECT_EQ(audio["music"]["loop"], true) << saved;
        EXPECT_EQ(audio["music"]["volume"], 1.0) << "the fade-in has ended";
        // With True_False saved, both mutes are expected true and shake false; without a saved
        // file all three are the other way round.
        EXPECT_EQ(audio["musicMute"], *saved != '\0') << saved;
        EXPECT_EQ(audio["soundMute"], *saved != '\0') << saved;
        EXPECT_EQ(audio["shake"], *saved == '\0') << saved;
        if (*saved) {
            EXPECT_EQ(FileText(data.path() / "GameData/audio.typ"), saved) << "loading keeps it";
        } else {
            EXPECT_FALSE(std::filesystem::exists(data.path() / "GameData/audio.typ"));
        }
        EXPECT_FALSE(run.Contains("audio.typ")) << run.output;
    }
}

TEST(Audio, ATapOnAShowcaseButtonPlaysTheButtonClickAndALockedOneNothing) {
    TempFolder data;
    std::string script = (data.path() / "taps.txt").string();
    // Both taps fall within the run, as 30 frames last 0.5 seconds. The locked button goes first,
    // so a click from it would already be counted when Play is tapped.
    std::ofstream(script) << "0.05 tap UIShowcase(Clone)/Canvas/Locked\n"
                             "0.2 tap UIShowcase(Clone)/Canvas/Play\n";
    std::string report = (data.path() / "state.json").string();
    GameRun run = RunGame({"--headless", "--preview", "UIShowcase", "--input", script, "--frames",
                           "30", "--data-dir", data.str(), "--report-state", report});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Contains("[error]")) << run.output;
    nlohmann::json audio = ReadJson(report)["audio"];
    ASSERT_TRUE(audio.is_object()) << run.output;
    EXPECT_EQ(audio["playIndex"], 1);
    EXPECT_EQ(audio["sounds"][0], "button_click");
}

// A run with a window (an offscreen screenshot here) opens the sound device; on a machine
// without a sound card the log names the dummy driver and alsa-lib's chatter stays away.
TEST(Audio, AWindowedRunNamesItsDriverWithoutAlsasOwnLines) {
    TempFolder data;
    const std::string png = (data.path() / "shot.png").string();
    GameRun run = RunGame({"--preview", "UIShowcase", "--screenshot", png, "--frames", "2",
                           "--data-dir", data.str()});
    // Only this message excuses a failed run; after any other failure the checks below still
    // apply.
    if (run.exitCode != 0 && run.Contains("cannot render the screenshot"))
        GTEST_SKIP() << "no GLES context for the offscreen screenshot:\n" << run.output;
    EXPECT_TRUE(run.Contains("audio through ")) << run.output;
    EXPECT_FALSE(run.Contains("ALSA lib")) << run.output;
}

}  // namespace
