#pragma once
// Clips the node's children to its rectangle on screen (through the stencil) and for taps.
// The node's own graphic, when there is one, is the shape drawn into the stencil.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class Mask : public Component {
public:
    // False marks the stencil without showing the mask's own graphic.
    bool showMaskGraphic = true;

    static void Describe(FieldList<Mask>& f);
};

}  // namespace nk
