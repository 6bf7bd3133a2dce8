#pragma once
// Keeps the score of a played run for the state report: whether the node it started on was
// finished, the deaths, the health lost, the time spent in a guard's cone, and the kills and
// money of that node. It watches what the screen shows only, so a replayed run of the bot
// keeps the same tally without the bot.

#include <optional>
#include <utility>
#include <vector>

#include "autoplay/ConeSafety.h"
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

struct Tally {
    bool cleared = false;  // the node the run started on was finished
    float clearedAt = 0;   // game time then
    int clearedNodes = 0;
    int deaths = 0;
    int healthLost = 0;
    float coneSeconds = 0;  // game time spent seen by a guard
    int kills = 0;          // of the started node, when it was finished
    int money = 0;          // picked up on the started node, when it was finished
};

class RunTally final : public nk::System {
public:
    static constexpr nk::FrameStage kStage = nk::FrameStage::LateTicks;

    RunTally() : safety_(grid_) {}
    // Ask the engine to quit once the node the run started on is finished.
    void SetStopWhenCleared(bool stop) { stopWhenCleared_ = stop; }
    const Tally& tally() const { return tally_; }

    // The node's end condition as the HUD shows it: the kills against the target, the timer.
    static bool NodeOver(const Core::MapController& map);

    void Step(float dt) override;

private:
    void Seen(Core::MapController& map, float dt);

    Tally tally_;
    bool stopWhenCleared_ = false;
    std::optional<std::pair<int, int>> startNode_;
    std::pair<int, int> playedNode_{0, 0};
    nk::Ref<nk::GameObject> playedMap_;
    bool ended_ = false;  // the node on screen has been counted as finished
    bool failShown_ = false;
    int lastHealth_ = -1;
    // The walls of the map on screen, for the cones' sight.
    WalkGrid grid_;
    ConeSafety safety_;
    nk::Ref<nk::GameObject> readMap_;
    bool readGateOpen_ = false;
};

}  // namespace Autoplay
