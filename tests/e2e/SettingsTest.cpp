#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "GameRun.h"

namespace {

const std::string kHud = "GameUI(Clone)/Canvas/Low/MainPanel(Clone)/";
const std::string kPanel = "GameUI(Clone)/Canvas/Middle/SettingPanel(Clone)/";

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsOpen(const nlohmann::json& state, const char* panel) {
    const nlohmann::json& panels = state["panels"];
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

// The HUD's settings button opens the panel (the level has loaded two seconds in). The first
// run mutes sound and music and turns vibration off, then closes the panel with a tap above the
// card (the middle of the background is under it); the second starts from the saved choice: its
// panel opens with the sound switch on, so one tap on it brings the sound back, and a tap on the
// card itself leaves it open.
TEST(Settings, ThePanelMutesTheSoundSwitchesVibrationAndTheChoiceOutlivesARestart) {
    TempFolder data;
    const std::filesystem::path saved = data.path() / "GameData/audio.typ";

    const auto [first, muted] =
        RunScripted(data,
                    "2.5 tap " + kHud + "BtnSetting\n" + "3 tap " + kPanel + "Card/Sound/Toggle\n" +
                        "3.3 tap " + kPanel + "Card/Vibration/Toggle\n" +
                        "3.6 down 375 1200\n3.65 up 375 1200\n",
                    {"--headless", "--frames", "240"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_FALSE(first.Contains("[error]")) << first.output;
    EXPECT_EQ(muted["audio"]["musicMute"], true);
    EXPECT_EQ(muted["audio"]["soundMute"], true);
    EXPECT_EQ(muted["audio"]["shake"], false);
    EXPECT_FALSE(IsOpen(muted, "SettingPanel")) << muted["panels"];
    EXPECT_EQ(FileText(saved), "True_False");

    const auto [second, unmuted] =
        RunScripted(data,
                    "2.5 tap " + kHud + "BtnSetting\n" + "3 tap " + kPanel + "Card/Sound/Toggle\n" +
                        "3.3 tap " + kPanel + "Card/Hint\n",
                    {"--headless", "--frames", "240"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_FALSE(second.Contains("[error]")) << second.output;
    EXPECT_EQ(unmuted["audio"]["musicMute"], false);
    EXPECT_EQ(unmuted["audio"]["soundMute"], false);
    EXPECT_EQ(unmuted["audio"]["shake"], false) << "kept from the first run";
    EXPECT_TRUE(IsOpen(unmuted, "SettingPanel")) << unmuted["panels"];
    EXPECT_EQ(FileText(saved), "False_False");
}

}  // namespace
