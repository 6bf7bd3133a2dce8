/*
 * Gives the background the smallest whole-number size that covers the canvas, once at Start or
 * whenever Scaler is called again. It compares the proportions of picture and canvas to choose the
 * side that must fit.
 */
#include "ui/adapt/BgScaler.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Core {

void BgScaler::Describe(nk::FieldList<BgScaler>& f) {
    f.Field("textureOriginSize", &BgScaler::textureOriginSize);
}

void BgScaler::Scaler() {
    nk::RectTransform* rect = GetComponent<nk::RectTransform>();
    const nk::Canvas* canvas = gameObject().GetComponentInParent<nk::Canvas>();
    const float tw = textureOriginSize.x, th = textureOriginSize.y;
    if (!rect || !canvas || tw <= 0 || th <= 0) return;
    // The size the canvas takes on this screen, whether or not a layout pass has run yet.
    const nk::Vec2 size =
        nk::Canvas::ScaledSize(nk::Engine::Instance().Use<nk::UISystem>().screenPixels(),
                               canvas->referenceResolution, canvas->matchWidthOrHeight);
    float width, height;
    // A 750x1330 picture (0.564) on a 750x1624 canvas (0.462) is relatively wider, so height is
    // fixed at 1624 and width becomes 915.8, rounded up to 916. Rounding down could leave a gap at
    // the edge.
    if (tw / th > size.x / size.y) {
        height = std::ceil(size.y);
        width = std::ceil(height / th * tw);
    } else {
        width = std::ceil(size.x);
        height = std::ceil(width / tw * th);
    }
    rect->sizeDelta = {width, height};
}

}  // namespace Core
