#pragma once
// Base of the controls a finger presses (button, toggle, slider): an interactable switch and
// the tint its target graphic shows while normal, held down or disabled.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace nk {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class T>
    static void DescribeSelectable(T& fields) {
        fields.Field("interactable", &Selectable::interactable)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("normalColor", &Selectable::normalColor)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("disabledColor", &Selectable::disabledColor);
    }

    // Held down by the pointer since its down, and still interactable.
    bool pressed() const { return pressed_ && interactable; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnCreate() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool pressed_ = false;
};

}  // namespace nk
