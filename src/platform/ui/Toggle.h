#pragma once
// An on/off control: a tap flips it, and its check graphic shows only while on. In a
// group, turning one on turns the others off.

#include "platform/scene/Object.h"
#include "platform/templates/FieldListFwd.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace nk {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // The check mark (or whatever shows "on").
    Ref<Graphic> graphic;
    Signal<bool> onValueChanged;

    static void Describe(FieldList<Toggle>& f);

    const Ref<ToggleGroup>& group() const { return group_; }
    // Leaves the old group and joins the new one (while enabled).
    void SetGroup(Ref<ToggleGroup> group);
    bool isOn() const { return isOn_; }
    // Tells the listeners only when the value changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Ref<ToggleGroup> group_;
    bool isOn_ = false;
};

}  // namespace nk
