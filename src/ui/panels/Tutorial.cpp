/*
 * Runs the hints as a small state machine. Observe boils one frame of the map and the player down
 * to plain values, Advance moves step_ on by them, and TextId gives the hint to show. Begin has to
 * come first, since step_ starts as Done. Avoid alone needs memory between frames, kept in
 * wasNear_.
 */
#include "ui/panels/Tutorial.h"

#include <algorithm>

#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/level/MapController.h"
#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "progress/User.h"

namespace Core {

void Tutorial::Begin(const User& user) {
    const bool firstNode = user.RandomLevel == 0 && user.Level == 1 && user.Node == 1;
    step_ = firstNode && !user.TutorialDone ? Step::Move : Step::Done;
    wasNear_ = false;
}

// Moves at most one step a call. A kill made during Move waits: the frame that reaches 1.5 units
// gives Sneak, and the next one goes on to Avoid.
bool Tutorial::Advance(const Observation& seen) {
    const Step before = step_;
    switch (step_) {
        case Step::Move:
            if (seen.walked >= kMoveDistance) step_ = Step::Sneak;
            break;
        case Step::Sneak:
            // A guard knifed before the hint asked for it has been sneaked up on and struck.
            if (seen.kills > 0)
                step_ = Step::Avoid;
            else if (seen.behindGuard)
                step_ = Step::Strike;
            break;
        case Step::Strike:
            if (seen.kills > 0) step_ = Step::Avoid;
            break;
        case Step::Avoid:
            // Done once the player has come near a cone and left it again without being seen.
            if (seen.seen) {
                // Being seen cancels the approach. Nearness 0.3 and then 0 finishes, but 0.3,
                // seen, then 0 stays in Avoid.
                wasNear_ = false;
            } else if (seen.nearness > 0) {
                wasNear_ = true;
            } else if (wasNear_) {
                step_ = Step::Done;
            }
            break;
        case Step::Done:
            break;
    }
    return step_ != before;
}

int Tutorial::TextId() const {
    // The enum's order must match kTextIds. Done is index 4, just past the four hints, and so
    // gives 0.
    const auto index = static_cast<size_t>(step_);
    return index < kTextIds.size() ? kTextIds[index] : 0;
}

Tutorial::Observation Tutorial::Observe(const MapController& map, const nk::Transform& player,
                                        float walked) {
    Observation seen;
    seen.walked = walked;
    seen.kills = map.GetKillEnemy();
    const nk::Vec3 at = player.position();
    for (const nk::Ref<nk::GameObject>& enemy : map.GetAllLiveEnemyList()) {
        const EnemyBase* struck = enemy ? enemy->GetComponent<EnemyBase>() : nullptr;
        // The map counts a kill once the body has fallen; the blow itself is the strike.
        if (struck && struck->IsDeath()) seen.kills += 1;
        // Enemies of other types count for kills only.
        const NormalEnemyController* guard = dynamic_cast<const NormalEnemyController*>(struck);
        if (!guard || guard->IsDeath()) continue;
        const nk::Transform& eye = guard->transform();
        nk::Vec3 toPlayer = at - eye.position();
        // Height is dropped so that the distance is measured on the ground. Two units straight
        // behind is 180 degrees and counts; level with the shoulder is 90 and does not.
        toPlayer.y = 0;
        if (toPlayer.Length() <= kBehindDistance &&
            nk::Vec3::Angle(eye.forward(), toPlayer) >= kBehindAngle)
            seen.behindGuard = true;
        if (IndicatorUtil::Sees(eye, at, guard->viewAngle, guard->viewDistance)) {
            seen.seen = true;
            // The loop goes on, since later enemies may still add kills or set behindGuard.
            continue;
        }
        seen.nearness = std::max(
            seen.nearness, IndicatorUtil::Nearness(eye, at, guard->viewAngle, guard->viewDistance,
                                                   guard->dangerDistance));
    }
    return seen;
}

}  // namespace Core
