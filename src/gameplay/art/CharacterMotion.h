#pragma once
// The procedural motions a CharacterRig plays, named by the motion of the animator state
// the character is in. Expected motion names:
//   "Idle" breathing · "Walk" patrol pace · "Run" (rate follows the animator speed)
//   "Sneak" crouched creep · "KillerRun" streak sprint, leaning in · "Attack0" knife slash
//   right to left · "Attack1" backhand left to right · "Hurt" flinch · "Death1" fall on the
//   back · "Death2" spin and fall on the side · "Shoot" aim with recoil once per play
//   "Alert" startled hop, then on guard · "Search" looking around, gun ready.
// Looping motions take their phase from the state's normalized time, so one play is one
// cycle; the one-shot motions (attacks, hurt, deaths, the alert hop) run over the first
// play and then hold.

#include <optional>
#include <string_view>

#include "gameplay/art/CharacterPose.h"
#include "gameplay/art/RigKind.h"
#include "platform/templates/EnumNames.h"

namespace Core {

enum class CharacterMotion {
    Idle = 0,
    Walk = 1,
    Run = 2,
    Sneak = 3,
    KillerRun = 4,
    Attack0 = 5,
    Attack1 = 6,
    Hurt = 7,
    Death1 = 8,
    Death2 = 9,
    Shoot = 10,
    Alert = 11,
    Search = 12,
};

// Nothing for a name the rig has no motion for.
std::optional<CharacterMotion> MotionFromName(std::string_view motionName);
std::string_view MotionName(CharacterMotion motion);

// The posture `normalizedTime` plays into the motion (1 = one play), for this kind of body.
CharacterPose PoseFor(CharacterMotion motion, float normalizedTime, RigKind kind);

// Seconds over which a motion takes over from the previous one: short for the sudden ones.
float BlendSeconds(CharacterMotion motion);

}  // namespace Core

template <>
struct nk::EnumNames<Core::CharacterMotion> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Idle", 0},    {"Walk", 1},    {"Run", 2},    {"Sneak", 3},  {"KillerRun", 4},
        {"Attack0", 5}, {"Attack1", 6}, {"Hurt", 7},   {"Death1", 8}, {"Death2", 9},
        {"Shoot", 10},  {"Alert", 11},  {"Search", 12}};
};
