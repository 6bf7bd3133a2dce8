/*
 * Exposes the mask's one setting to the field list.
 */
#include "platform/ui/Mask.h"

#include "platform/templates/ComponentRegistry.h"

namespace nk {

void Mask::Describe(FieldList<Mask>& f) {
    f.Field("showMaskGraphic", &Mask::showMaskGraphic);
}

}  // namespace nk
