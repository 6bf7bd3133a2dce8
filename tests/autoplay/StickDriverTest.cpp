#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoplay/StickDriver.h"

namespace {

using Autoplay::StickDriver;

// The drags a thumb makes: a press, a move past the drag threshold where the joystick's base
// is set down, then moves of the knob round the base in the wanted direction; a release.
TEST(StickDriver, DragsTheKnobRoundTheBaseTowardsTheWantedDirection) {
    std::vector<nk::PointerEvent> events;
    StickDriver driver([&](const nk::PointerEvent& e) { events.push_back(e); });
    driver.SetReach(90);
    const nk::Vec2 directions[] = {{1, 0}, {0, 1}, {-0.6f, -0.8f}, {0.7071f, -0.7071f}};
    for (int step = 0; step < 3; ++step) driver.Steer(directions[0]);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, nk::PointerPhase::Down);
    EXPECT_EQ(events[1].phase, nk::PointerPhase::Move);
    // Past any drag threshold (the UI's is 10 units), so the drag begins on this move.
    EXPECT_GE((events[1].position - events[0].position).Length(), 10.f);
    const nk::Vec2 base = events[1].position;
    for (const nk::Vec2 want : directions) {
        driver.Steer(want);
        const nk::Vec2 offset = events.back().position - base;
        EXPECT_EQ(events.back().phase, nk::PointerPhase::Move);
        // Within the rim, so the base stays where it is, and pointing where wanted.
        EXPECT_LE(offset.Length(), 90.f);
        EXPECT_GT(offset.Length(), 80.f);
        EXPECT_NEAR(offset.Normalized().x, want.x, 1e-3f);
        EXPECT_NEAR(offset.Normalized().y, want.y, 1e-3f);
    }
    // Half a deflection is half a knob's reach: the player walks at half speed.
    driver.Steer({0, 0.5f});
    EXPECT_NEAR((events.back().position - base).Length(), 45.f, 0.5f);
    const size_t before = events.size();
    driver.Steer({0, 0.5f});
    EXPECT_EQ(events.size(), before) << "a finger held still sends nothing";
    driver.Release();
    EXPECT_EQ(events.back().phase, nk::PointerPhase::Up);
    EXPECT_FALSE(driver.pressed());
}

// A touch that starts the node without walking: a press, a move that begins the drag and so
// sets the base down under the knob, a release; and again.
TEST(StickDriver, TouchBeginsADragThatReadsNoDirection) {
    std::vector<nk::PointerEvent> events;
    StickDriver driver([&](const nk::PointerEvent& e) { events.push_back(e); });
    for (int step = 0; step < 6; ++step) driver.Touch();
    const nk::PointerPhase phases[] = {nk::PointerPhase::Down, nk::PointerPhase::Move,
                                       nk::PointerPhase::Up};
    ASSERT_EQ(events.size(), 6u);
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].phase, phases[i % 3]) << i;
    EXPECT_GE((events[1].position - events[0].position).Length(), 10.f);
    EXPECT_EQ(events[2].position, events[1].position) << "the knob left the base";
    EXPECT_FALSE(driver.pressed());
}

}  // namespace
