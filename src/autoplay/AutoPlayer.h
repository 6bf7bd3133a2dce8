#pragma once
// The bot that plays the game by itself through the player's own input: it reads what the
// screen shows (where the player, the guards, their cones, the coins, the gate and the portal
// are, and the map's floor and walls), plans walks out of the guards' sight, steers the
// joystick with drags and presses the panels' buttons with taps.

#include <cstdint>
#include <random>
#include <vector>

#include "autoplay/ConeSafety.h"
#include "autoplay/ConeWait.h"
#include "autoplay/PathPlanner.h"
#include "autoplay/StickDriver.h"
#include "autoplay/WalkGrid.h"
#include "platform/engine/System.h"
#include "platform/scene/GameObject.h"

namespace nk {
class GameObject;
}

namespace Core {
class MapController;
}

namespace Autoplay {

class AutoPlayer final : public nk::System {
public:
    // After the frame's ticks and animation: guards stand where the screen shows them.
    static constexpr nk::FrameStage kStage = nk::FrameStage::LateTicks;

    AutoPlayer();
    // Its own draws (a hold before a tap, a nudge out of a corner): the game's stay untouched,
    // so that a recorded run replays without the bot.
    void Seed(uint32_t seed) { random_.seed(seed); }

    void Step(float dt) override;

private:
    void Play(Core::MapController& map, nk::GameObject& player, float dt);
    void ReadMap(Core::MapController& map);
    void ReadCones(Core::MapController& map, float dt);
    void Decide(Core::MapController& map, nk::Vec2 at);
    bool SeenOnTheWay(nk::Vec2 from, nk::Vec2 to) const;
    void Tap(float realDt);

    StickDriver driver_;
    WalkGrid grid_;
    ConeSafety safety_;
    PathPlanner planner_;
    ConeWait wait_;
    std::mt19937 random_;

    // The map read into the grid, and whether its gate stood then.
    nk::Ref<nk::GameObject> readMap_;
    bool readGateOpen_ = false;
    // Kept between plans, so that a plan allocates nothing once they have grown.
    std::vector<nk::Vec2> enemies_, coins_, nearCoins_, targets_;
    std::vector<nk::Vec2> path_, away_;
    std::vector<ViewCone> lastCones_;  // the cones as they stood a frame ago
    nk::Vec2 heading_;
    bool go_ = false;
    int planIn_ = 0;  // frames until the next plan
    nk::Vec2 lastPlace_;
    float stuckFor_ = 0;
    float nudgeFor_ = 0;
    nk::Vec2 nudge_;
    float tapHold_ = -1;  // real seconds before the waiting button is tapped; -1: none waits
};

}  // namespace Autoplay
