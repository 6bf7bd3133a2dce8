/*
 * Ties each template type name to its component class; templates refer to these strings, so they
 * must stay stable.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void RegisterAnimationComponents() {
    ComponentRegistry::Instance().Register<Animator>("Animator");
    ComponentRegistry::Instance().Register<ClipPlayer>("ClipPlayer");
}

}  // namespace nk
