#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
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

// The device's language for the runs started while it lives (LC_ALL wins over LANG).
struct DeviceLocale {
    explicit DeviceLocale(const char* locale) { ::setenv("LC_ALL", locale, 1); }
    ~DeviceLocale() { ::unsetenv("LC_ALL"); }
};

bool IsOpen(const nlohmann::json& state, const char* panel) {
    const nlohmann::json& panels = state["panels"];
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

// The HUD's settings button opens the panel (the level has loaded two seconds in). The first
// run mutes the music and the sounds and turns vibration off, then closes the panel with a tap
// above the card (the middle of the background is under it); the second starts from the saved
// choice: its panel opens with the sound switch on, so one tap on it brings the sounds back
// (the music stays muted), and a tap on the card itself leaves it open.
TEST(Settings, ThePanelMutesMusicSoundsAndVibrationAndTheChoiceOutlivesARestart) {
    TempFolder data;
    const std::filesystem::path saved = data.path() / "GameData/audio.typ";

    const auto [first, muted] =
        RunScripted(data,
                    "2.5 tap " + kHud + "BtnSetting\n" + "3 tap " + kPanel + "Card/Sound/Toggle\n" +
                        "3.1 tap " + kPanel + "Card/Music/Toggle\n" + "3.3 tap " + kPanel +
                        "Card/Vibration/Toggle\n" + "3.6 down 375 1200\n3.65 up 375 1200\n",
                    {"--headless", "--frames", "240"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_FALSE(first.Contains("[error]")) << first.output;
    EXPECT_EQ(muted["audio"]["musicMute"], true);
    EXPECT_EQ(muted["audio"]["soundMute"], true);
    EXPECT_EQ(muted["audio"]["shake"], false);
    EXPECT_FALSE(IsOpen(muted, "SettingPanel")) << muted["panels"];
    EXPECT_EQ(FileText(saved), "True_False_True");

    const auto [second, unmuted] =
        RunScripted(data,
                    "2.5 tap " + kHud + "BtnSetting\n" + "3 tap " + kPanel + "Card/Sound/Toggle\n" +
                        "3.3 tap " + kPanel + "Card/Hint\n",
                    {"--headless", "--frames", "240"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_FALSE(second.Contains("[error]")) << second.output;
    EXPECT_EQ(unmuted["audio"]["musicMute"], true);
    EXPECT_EQ(unmuted["audio"]["soundMute"], false);
    EXPECT_EQ(unmuted["audio"]["shake"], false) << "kept from the first run";
    EXPECT_TRUE(IsOpen(unmuted, "SettingPanel")) << unmuted["panels"];
    EXPECT_EQ(FileText(saved), "True_False_False");
}

// The language follows the device until the player picks one: the settings' language button
// goes round Simplified Chinese, Traditional Chinese and English, and the choice outlives a
// restart on a device of another language.
TEST(Settings, TheLanguageFollowsTheDeviceUntilThePanelPicksOne) {
    TempFolder data;
    struct Case {
        const char* locale;
        const char* language;
    };
    for (const Case& c : {Case{"zh_TW.UTF-8", "TW"}, Case{"en_US.UTF-8", "EN"},
                          Case{"zh_CN.UTF-8", "CN"}, Case{"zh_HK", "TW"}}) {
        DeviceLocale device(c.locale);
        const auto [run, state] = RunScripted(data, "", {"--headless", "--frames", "120"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(state["language"], c.language) << c.locale;
    }

    std::optional<DeviceLocale> device;
    device.emplace("zh_TW.UTF-8");
    const auto [picked, state] = RunScripted(
        data, "2.5 tap " + kHud + "BtnSetting\n3 tap " + kPanel + "Card/Language/Button\n",
        {"--headless", "--frames", "240"});
    ASSERT_EQ(picked.exitCode, 0) << picked.output;
    EXPECT_FALSE(picked.Contains("[error]")) << picked.output;
    EXPECT_EQ(state["language"], "EN") << "after Traditional Chinese comes English";
    EXPECT_EQ(FileText(data.path() / "GameData/language.typ"), "EN");

    device.emplace("zh_CN.UTF-8");
    const auto [again, kept] = RunScripted(data, "", {"--headless", "--frames", "120"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(kept["language"], "EN") << "the choice wins over the device";
}

}  // namespace
