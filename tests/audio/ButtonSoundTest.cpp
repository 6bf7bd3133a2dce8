/*
 * Presses buttons that carry a ButtonSound and checks which clip each press plays, that the sound
 * comes after listeners bound earlier, and that a missing button or manager leaves the scene
 * silent. A press is an Invoke on the button's event. A frame has to run before it so that the
 * components start, and another after it so that the clip can load.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioFixture.h"
#include "audio/ButtonSound.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

using namespace Core;

namespace {

class ButtonSoundTest : public test::AudioFixture {
protected:
    ButtonSoundTest() {
        AddClip("button_click");
        AddClip("coin");
    }
};

TEST_F(ButtonSoundTest, ATapSoundsAfterTheListenersBoundBeforeStart) {
    AudioManager& audio = MakeAudioManager();
    nk::GameObject* shop = engine.scene().CreateObject("BtnShop");
    nk::Button* button = shop->AddComponent<nk::Button>();
    shop->AddComponent<ButtonSound>();
    // Holds playIndex as the panel's handler saw it: 0 means no sound had been asked for yet, and
    // 1 after the press means it came next.
    std::vector<int> seenIndex;
    // A panel binds its buttons as its template comes in, before any Start.
    button->onClick.AddListener([&] { seenIndex.push_back(audio.playIndex); });
    nk::GameObject* coin = engine.scene().CreateObject("BtnCoin");
    nk::Button* coinButton = coin->AddComponent<nk::Button>();
    // Set before the first frame; the shop button leaves clipName alone and plays button_click.
    coin->AddComponent<ButtonSound>()->clipName = "coin";
    Frames(1);

    button->onClick.Invoke();
    EXPECT_EQ(seenIndex, std::vector<int>{0}) << "the panel's handler ran before the sound";
    EXPECT_EQ(audio.playIndex, 1);
    coinButton->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(KeyOf(audio.audioSources[0]), "button_click");
    EXPECT_EQ(KeyOf(audio.audioSources[1]), "coin");
    EXPECT_TRUE(audio.audioSources[0]->isPlaying());
}

TEST_F(ButtonSoundTest, WithoutAButtonOrAManagerNothingSounds) {
    nk::GameObject* plain = engine.scene().CreateObject("Label");
    plain->AddComponent<ButtonSound>();
    nk::GameObject* shop = engine.scene().CreateObject("BtnShop");
    nk::Button* button = shop->AddComponent<nk::Button>();
    shop->AddComponent<ButtonSound>();
    nk::LogCapture log;
    Frames(1);
    EXPECT_EQ(log.Count("Label"), 1) << "a sound with nothing to press is a content mistake";
    button->onClick.Invoke();  // no AudioManager in this scene
    Frames(1);
    EXPECT_EQ(engine.Use<nk::AudioSystem>().playingCount(), 0u);
}

}  // namespace
