#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void Animator::Describe(FieldList<Animator>& f) {
    f.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}

void ClipPlayer::Describe(FieldList<ClipPlayer>& f) {
    f.Field("clips", &ClipPlayer::clips)
        .Field("defaultClip", &ClipPlayer::defaultClip)
        .Field("playAutomatically", &ClipPlayer::playAutomatically)
        .Field("speed", &ClipPlayer::speed);
}

void RegisterAnimationComponents() {
    ComponentRegistry::Instance().Register<Animator>("Animator");
    ComponentRegistry::Instance().Register<ClipPlayer>("ClipPlayer");
}

}  // namespace nk
