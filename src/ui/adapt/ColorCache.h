#pragma once
// The colour a text had before it was greyed out, kept on the text's object so that the
// first colour survives any number of greyings (see UIUtil).

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {}

namespace Core {

class ColorCache : public nk::Component {
public:
    nk::Color OriginColor = nk::Color::White();

    static void Describe(nk::FieldList<ColorCache>& f);
};

}  // namespace Core
