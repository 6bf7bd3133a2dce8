#pragma once
// Keeps at most one of its toggles on (exactly one, unless switching all off is allowed).

#include <vector>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    static void Describe(FieldList<ToggleGroup>& f);

    // Toggles join while enabled.
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle& on, bool notify);
    // The first toggle on, or null.
    Toggle* ActiveToggle() const;

    // A group that must keep one on turns its first on when none is.
    void Start() override;

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace nk
