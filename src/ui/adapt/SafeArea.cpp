/*
 * Recomputes the node's rectangle from the current insets, screen and canvas settings; Fit
 * overwrites anchors and offsets instead of adjusting them, so repeated calls do not accumulate.
 */
#include "ui/adapt/SafeArea.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Core {

void SafeArea::Fit(nk::RectTransform& rect, const nk::SafeInsets& insets, nk::Vec2 screenPixels,
                   nk::Vec2 canvasSize) {
    // Canvas units per pixel: 750 units over 1500 pixels gives 0.5, so a 60-pixel inset becomes 30
    // units.
    const float sx = screenPixels.x > 0 ? canvasSize.x / screenPixels.x : 1.f;
    const float sy = screenPixels.y > 0 ? canvasSize.y / screenPixels.y : 1.f;
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.SetOffsetMin({insets.left * sx, insets.bottom * sy});
    // Offsets from the top right corner are negative inwards.
    rect.SetOffsetMax({-insets.right * sx, -insets.top * sy});
}

void SafeArea::Apply() {
    nk::RectTransform* rect = GetComponent<nk::RectTransform>();
    const nk::Canvas* canvas = gameObject().GetComponentInParent<nk::Canvas>();
    nk::Engine& engine = nk::Engine::Instance();
    const nk::RenderSystem* render = engine.Find<nk::RenderSystem>();
    // The node keeps its rectangle when one is absent; the next LateUpdate tries again.
    if (!rect || !canvas || !render) return;
    // The size the canvas takes on this screen, whether or not a layout pass has run yet.
    const nk::Vec2 screen = engine.Use<nk::UISystem>().screenPixels();
    Fit(*rect, render->safeInsets(), screen,
        nk::Canvas::ScaledSize(screen, canvas->referenceResolution, canvas->matchWidthOrHeight));
}

}  // namespace Core
