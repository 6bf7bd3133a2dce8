#pragma once
// Makes the animation components known to object templates as "Animator" and
// "ClipPlayer"; call once at start-up, before templates are read.

namespace nk {

void RegisterAnimationComponents();

}  // namespace nk
