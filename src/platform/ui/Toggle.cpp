#include "platform/ui/Toggle.h"

#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/ToggleGroup.h"

namespace nk {

void Toggle::Describe(FieldList<Toggle>& f) {
    DescribeSelectable(f);
    f.Field("graphic", &Toggle::graphic)
        .Property("group", &Toggle::group, &Toggle::SetGroup)
        .Property("isOn", &Toggle::isOn, [](Toggle& t, bool on) { t.SetIsOn(on, false); });
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    // Within a group the others go off first, so listeners see one toggle on at a time.
    if (on && isActiveAndEnabled())
        if (ToggleGroup* g = group_.get()) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
    const bool joined = isActiveAndEnabled();
    if (ToggleGroup* old = group_.get(); old && joined) old->Unregister(*this);
    group_ = std::move(group);
    if (ToggleGroup* g = group_.get(); g && joined) g->Register(*this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    ToggleGroup* g = group_.get();
    // The last one on in a group that must keep one stays on.
    if (isOn_ && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.get()) g->Register(*this);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (Graphic* g = graphic.get()) g->tint.a = isOn_ ? 1.f : 0.f;
}

}  // namespace nk
