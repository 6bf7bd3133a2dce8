#pragma once
// Sizes a full-screen background so that it covers its canvas on any screen shape without
// distortion: the picture keeps its proportions and overflows the canvas in one direction.
// The background's anchors meet at one point, so its size is its sizeDelta.

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {}

namespace Core {

class BgScaler : public nk::Component {
public:
    // The picture's width and height in pixels.
    nk::Vec2 textureOriginSize{750, 1330};

    static void Describe(nk::FieldList<BgScaler>& f);
    void Start() override { Scaler(); }

    void Scaler();
};

}  // namespace Core
