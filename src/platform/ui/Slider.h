#pragma once
// A value from 0 to 1 set by pressing or dragging along the slider from left to right; the
// fill grows from the left edge and the handle sits at the value.

#include "platform/scene/Object.h"
#include "platform/templates/FieldListFwd.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace nk {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Signal<float> onValueChanged;

    static void Describe(FieldList<Slider>& f);

    float value() const { return value_; }
    // Clamped to 0..1; tells the listeners only when the value changes and `notify` is set.
    void SetValue(float value, bool notify = true);

    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Start() override;

private:
    void SetFromPointer(Vec2 position);
    void PlaceVisuals();

    float value_ = 0;
};

}  // namespace nk
