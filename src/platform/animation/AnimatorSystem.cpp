/*
 * Passes registrations on to two rosters and advances both once a frame; a roster puts off changes
 * made during its walk, so Advance may lead to Add or Remove.
 */
#include "platform/animation/AnimatorSystem.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"

namespace nk {

uint64_t AnimatorSystem::NextSequence() {
    // Stamps count up from 1 without repeats, which lets Roster::Remove find a component by binary
    // search.
    static uint64_t next = 0;
    return ++next;
}

void AnimatorSystem::Add(Animator& animator) {
    animators_.Add(animator);
}
void AnimatorSystem::Remove(Animator& animator) {
    animators_.Remove(animator);
}
void AnimatorSystem::Add(ClipPlayer& player) {
    clipPlayers_.Add(player);
}
void AnimatorSystem::Remove(ClipPlayer& player) {
    clipPlayers_.Remove(player);
}

void AnimatorSystem::Step(float dt) {
    animators_.Walk([dt](Animator& a) {
        if (a.isActiveAndEnabled()) a.Advance(dt);
    });
    clipPlayers_.Walk([dt](ClipPlayer& p) {
        if (p.isActiveAndEnabled()) p.Advance(dt);
    });
}

}  // namespace nk
