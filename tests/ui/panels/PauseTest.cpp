/*
 * Checks that a pause stops the game clock and shows an overlay, and that keys, lost focus, a tap
 * and the controller's destruction each start or end it properly. The fixture puts a GamePause in
 * the scene and supplies the overlay's template; tests then push input or application events into
 * the engine and step frames. Pausing takes effect at once, but the overlay needs frames to load,
 * so the tests look at the pause state and the open panels separately.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIComponents.h"
#include "ui/framework/UIFrameworkFixture.h"
#include "ui/panels/GamePause.h"
#include "ui/panels/PanelsComponents.h"
#include "ui/panels/PausePanel.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

class PauseTest : public test::UIFrameworkFixture {
protected:
    PauseTest() {
        RegisterPanelsComponents();
        // A screen-wide button over the game, as the shipped panel has.
        content.Add("PausePanel", "template", R"({"name": "PausePanel", "components": [
            {"type": "RectTransform"},
            {"type": "PausePanel", "fields": {"layer": "High", "existType": 14,
                                              "btnResume": {"ref": "Shade"}}}],
            "children": [{"name": "Shade", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
                {"type": "Image"}, {"type": "Button"}]}]})");
        // The scene owns the component; `pause` is a plain pointer and must not be used once its
        // object is destroyed.
        pause = engine.scene().CreateObject("GamePause")->AddComponent<GamePause>();
    }
    ~PauseTest() override { GamePause::ResetForTests(); }

    // Press and release arrive in the same frame, so a toggle must react to the press event itself
    // and not to a key still held at the end of the frame.
    void Key(nk::Key key) {
        engine.input().Push(nk::KeyEvent{key, true});
        engine.input().Push(nk::KeyEvent{key, false});
        engine.Frame(1.f / 60);
    }
    // Down and up go into separate frames, as in a real tap. The shade's anchors span its whole
    // parent, so the exact point matters little.
    void TapScreen() {
        for (nk::PointerPhase phase : {nk::PointerPhase::Down, nk::PointerPhase::Up}) {
            engine.input().Push({phase, {375, 400}});
            engine.Frame(1.f / 60);
        }
    }
    // Asks for the open panels rather than searching by name, since a closed panel can stay
    // loaded.
    bool Shown(UIManager& ui) {
        for (const std::string& name : ui.OpenPanelNames())
            if (name == "PausePanel") return true;
        return false;
    }

    GamePause* pause = nullptr;
};

TEST_F(PauseTest, SpaceAndPToggleThePauseAndItsOverlayAndGameTimersWait) {
    UIManager& ui = StartUI();
    // A scale other than 0 or 1 reveals a pause that works by overwriting the time scale and
    // restoring a fixed value.
    engine.clock().SetTimeScale(0.4f);  // slow motion running
    bool fired = false;
    Schedules::AddTimer(0.2f, [&] { fired = true; });

    Key(nk::Key::Space);
    EXPECT_TRUE(pause->IsPaused());
    // Even at scale 0.4 these 60 frames would add up to 0.4 seconds, twice the timer's delay, so
    // only the pause can hold it back. The 40 frames after resuming give about 0.27 seconds,
    // enough for it to fire.
    Frames(60);
    EXPECT_TRUE(Shown(ui));
    EXPECT_FALSE(fired) << "game timers wait out the pause";

    Key(nk::Key::P);
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(Shown(ui));
    EXPECT_FLOAT_EQ(engine.clock().timeScale(), 0.4f) << "the pause leaves slow motion alone";
    Frames(40);
    EXPECT_TRUE(fired);

    Key(nk::Key::P);
    Frames(2);
    EXPECT_TRUE(Shown(ui)) << "P pauses too, and the overlay opens again";
}

TEST_F(PauseTest, LosingFocusPausesAndOnlyThePlayerResumesWithATap) {
    UIManager& ui = StartUI();
    engine.SendFocus(false);
    Frames(3);
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_TRUE(Shown(ui));
    engine.SendFocus(true);
    Frames(3);
    EXPECT_TRUE(pause->IsPaused()) << "coming back finds the game paused";

    TapScreen();
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(Shown(ui));

    engine.SendPause(true);  // sent to the background
    // Checked without stepping a frame, because the pause must already hold when the call returns.
    EXPECT_TRUE(pause->IsPaused());
}

TEST_F(PauseTest, AResumeBeforeTheOverlayArrivesLeavesItClosedAndOpensNothingQueued) {
    UIManager& ui = StartUI();
    ui.OpenPanelDelay<test::PanelA>();  // waits for the next panel to close
    Key(nk::Key::Space);
    // The open request is still under way, so resuming has to cancel it; otherwise the overlay
    // would appear over a running game.
    pause->Resume();  // the overlay is still loading
    Frames(5);
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_EQ(ui.OpenPanelNames(), Names{});

    // This time the overlay has frames to open before the second press closes it, which covers the
    // other way a resume could wrongly release the queued panel.
    Key(nk::Key::Space);
    Frames(3);
    Key(nk::Key::Space);
    Frames(3);
    EXPECT_EQ(ui.OpenPanelNames(), Names{}) << "a resume is no close to open the queue at";
    EXPECT_EQ(ui.openDelayQueue.size(), 1u);
}

TEST_F(PauseTest, APauseEndsWithTheControllerThatHeldIt) {
    Key(nk::Key::Space);
    ASSERT_TRUE(engine.clock().paused());
    engine.scene().Destroy(&pause->gameObject());
    Frames(1);
    // The clock is asked because the controller no longer exists. Without this release, nothing
    // would be left to end the pause.
    EXPECT_FALSE(engine.clock().paused());
}

}  // namespace
