/*
 * Exposes the remembered colour to templates under the field name OriginColor.
 */
#include "ui/adapt/ColorCache.h"

#include "platform/templates/ComponentRegistry.h"

namespace Core {

void ColorCache::Describe(nk::FieldList<ColorCache>& f) {
    f.Field("OriginColor", &ColorCache::OriginColor);
}

}  // namespace Core
