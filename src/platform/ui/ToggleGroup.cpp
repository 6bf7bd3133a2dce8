/*
 * Holds plain pointers to the toggles that have joined; one going on switches the others off
 * through SetIsOn(false), which does not itself call back into the group.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Toggle.h"

namespace nk {

void ToggleGroup::Describe(FieldList<ToggleGroup>& f) {
    f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end())
        toggles_.push_back(&toggle);
    // A toggle that joins already on wins over those on before it.
    if (toggle.isOn()) NotifyToggleOn(toggle, true);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase(toggles_, &toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // By index, since a listener run by SetIsOn may register a toggle and reallocate the list.
    for (size_t i = 0; i < toggles_.size(); ++i)
        if (toggles_[i] != &on) toggles_[i]->SetIsOn(false, notify);
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::Start() {
    if (!allowSwitchOff && !ActiveToggle() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
}

}  // namespace nk
