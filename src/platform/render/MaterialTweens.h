#pragma once
// Tweens of a renderer's own material: a colour property (the hurt flash on "_OtherColor",
// a fade on "_Color") or a float property. The renderer is the tween's target, so the
// tween ends with it.

#include <string>

#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

namespace nk {

Tween* TweenMaterialColor(Renderer& renderer, std::string property, Color end, float duration);
Tween* TweenMaterialFloat(Renderer& renderer, std::string property, float end, float duration);

}  // namespace nk
