#include "platform/render/MaterialTweens.h"

namespace nk {

Tween* TweenMaterialColor(Renderer& renderer, std::string property, Color end, float duration) {
    // material() is the renderer's own copy: the shared material stays as it is.
    Material* m = renderer.material();
    return Tween::To([m, property] { return m->GetColor(property); },
                     [m, property](Color c) { m->SetColor(property, c); }, end, duration)
        ->SetTarget(&renderer);
}

Tween* TweenMaterialFloat(Renderer& renderer, std::string property, float end, float duration) {
    Material* m = renderer.material();
    return Tween::To([m, property] { return m->GetFloat(property); },
                     [m, property](float v) { m->SetFloat(property, v); }, end, duration)
        ->SetTarget(&renderer);
}

}  // namespace nk
