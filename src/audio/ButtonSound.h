#pragma once
// Plays a clip when the button on the same object is tapped, after the button's other
// listeners have handled the tap. Panels put it on the buttons that make a sound.

#include <string>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class ButtonSound : public nk::Component {
public:
    std::string clipName = "button_click";

    static void Describe(nk::FieldList<ButtonSound>& fields);
    void Start() override;
};

}  // namespace Core
