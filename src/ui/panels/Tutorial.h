#pragma once
// The first level's hints, one at a time on the HUD, each advanced by doing what it asks:
// move, sneak up behind a guard, strike, then pass close by a cone's edge unseen. They run
// on level 1's first node until the profile has been through them once.
//
//   tutorial.Begin(user);                         // at the HUD's opening
//   if (tutorial.Advance(Tutorial::Observe(*map, player, walked))) ShowHint(tutorial.TextId());

#include <array>

#include "platform/math/Vec.h"

namespace nk {
class Transform;
}  // namespace nk

namespace Core {

class MapController;
class User;

class Tutorial {
public:
    enum class Step { Move, Sneak, Strike, Avoid, Done };

    // What the player does in one frame, as the steps see it.
    struct Observation {
        float walked = 0;          // units walked since the node began
        bool behindGuard = false;  // near a living guard, in the half it turns its back on
        int kills = 0;             // the node's kills so far, the bodies still falling too
        bool seen = false;         // some guard sees the player
        float nearness = 0;        // how near the player stands to the nearest cone (0..1)
    };

    static constexpr float kMoveDistance = 1.5f;
    static constexpr float kBehindDistance = 2.5f;
    static constexpr float kBehindAngle = 100;  // degrees off the guard's facing
    // The hint of each step before Done.
    static constexpr std::array<int, 4> kTextIds = {11001, 11002, 11003, 11004};

    // The first step for a profile on level 1, node 1 that has not been through the hints;
    // Done for any other.
    void Begin(const User& user);
    // Moves on when the frame does what the current step asks; true when the step changed.
    bool Advance(const Observation& seen);
    // Ends the hints (the node is over).
    void Finish() { step_ = Step::Done; }

    Step step() const { return step_; }
    bool active() const { return step_ != Step::Done; }
    // The current step's hint; 0 once done.
    int TextId() const;

    // The frame's observation on `map` of the player at `player`, who has walked `walked`.
    // Looks at each living guard once: at most two rays each.
    static Observation Observe(const MapController& map, const nk::Transform& player, float walked);

private:
    Step step_ = Step::Done;
    bool wasNear_ = false;  // Avoid: the player came near a cone unseen
};

}  // namespace Core
