/*
 * Maps a pointer's horizontal position to a value and shows it through anchors. Press, drag start
 * and drag all go through SetFromPointer into SetValue, which clamps and stores the value, moves
 * the visuals and then tells the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"

namespace nk {

void Slider::Describe(FieldList<Slider>& f) {
    DescribeSelectable(f);
    // The setter of "value" passes notify as false, so filling in a described value calls no
    // listeners.
    f.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Property("value", &Slider::value, [](Slider& s, float v) { s.SetValue(v, false); });
}

void Slider::SetValue(float value, bool notify) {
    value = std::clamp(value, 0.f, 1.f);
    if (value == value_) return;
    value_ = value;
    PlaceVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::Start() {
    // SetValue returns early for an unchanged value, so a slider left at 0 relies on this call to
    // place its visuals.
    PlaceVisuals();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnBeginDrag(const PointerEventData& e) {
    SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vec2 position) {
    if (!interactable) return;
    // The track is the area the handle slides in (the handle's parent), else the slider.
    const RectTransform* track = nullptr;
    if (RectTransform* handle = handleRect.get())
        if (Transform* parent = handle->transform().parent())
            track = parent->gameObject().GetComponent<RectTransform>();
    if (!track) track = GetComponent<RectTransform>();
    if (!track || track->worldRect().width() <= 0) return;
    const UIRect& r = track->worldRect();
    // With a track from x 100 and 200 wide, a pointer at 150 gives 0.25; at 350 it gives 1.25,
    // which SetValue clamps to 1.
    SetValue((position.x - r.min.x) / r.width());
}

void Slider::PlaceVisuals() {
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = value_;
    }
    if (RectTransform* handle = handleRect.get())
        handle->anchorMin.x = handle->anchorMax.x = value_;
}

}  // namespace nk
