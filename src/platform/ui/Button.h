#pragma once
// A control that reports a tap: down and up over it while interactable.

#include "platform/templates/FieldListFwd.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace nk {

class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;

    static void Describe(FieldList<Button>& f);

    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace nk
