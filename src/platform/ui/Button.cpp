/*
 * Raises onClick for a pointer click, provided the button is interactable, enabled and active.
 */
#include "platform/ui/Button.h"

#include "platform/templates/ComponentRegistry.h"

namespace nk {

void Button::Describe(FieldList<Button>& f) {
    DescribeSelectable(f);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace nk
