/*
 * Builds a single quad from the texture and its range of coordinates, with no sprite or borders
 * involved.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/UIDrawList.h"

namespace nk {

void RawImage::Describe(FieldList<RawImage>& f) {
    DescribeGraphic(f);
    f.Field("texture", &RawImage::texture)
        .Field("uvMin", &RawImage::uvMin)
        .Field("uvMax", &RawImage::uvMax);
}

void RawImage::Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const {
    // Without a texture the quad carries a null pointer, as a plain-colour Image does.
    CanvasQuad q = CanvasQuad::Rect(rect.min, rect.max, drawColor(), texture.get(), uvMin, uvMax);
    q.material = drawWith;
    out.Add(q);
}

}  // namespace nk
