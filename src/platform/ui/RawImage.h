#pragma once
// A texture drawn over the node's rectangle as it is, such as a camera's render texture
// (the shop's model preview).

#include <memory>

#include "platform/templates/FieldListFwd.h"
#include "platform/ui/Graphic.h"

namespace nk {

class Texture;

class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture> texture;
    // The part of the texture shown, in texture coordinates.
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};

    static void Describe(FieldList<RawImage>& f);

    void Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const override;
};

}  // namespace nk
