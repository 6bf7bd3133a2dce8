#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"

namespace nk {

void Selectable::OnCreate() {
    if (!targetGraphic.get()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = interactable;
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
}

void Selectable::OnDisable() {
    pressed_ = false;
}

void Selectable::LateUpdate() {
    // After the frame's handlers and ticks, so the frame that draws shows the new state.
    if (Graphic* g = targetGraphic.get())
        g->tint = !interactable ? disabledColor : pressed() ? pressedColor : normalColor;
}

}  // namespace nk
