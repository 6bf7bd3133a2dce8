#pragma once
// On a full-screen UI node: keeps it inside the screen's safe area, so that the controls
// anchored to its top and bottom stay clear of a notch and a home indicator while the
// canvas (and any background on it) still runs under them. Follows the screen every frame.

#include "platform/math/Vec.h"
#include "platform/render/ScreenLayout.h"
#include "platform/scene/Component.h"

namespace nk {
class RectTransform;
}

namespace Core {

class SafeArea : public nk::Component {
public:
    // Stretches `rect` over its parent less `insets` (pixels of a canvas area of
    // `screenPixels`), turned into the units of a canvas of `canvasSize`.
    static void Fit(nk::RectTransform& rect, const nk::SafeInsets& insets, nk::Vec2 screenPixels,
                    nk::Vec2 canvasSize);

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace Core
