#pragma once
// Greys a control out and back: the grey material on its images, the disabled colour on its
// texts, and its button not clickable.
//
//   Core::UIUtil::SetUsable(buyButton->gameObject(), !allSkinsOwned);

#include "platform/math/Color.h"

namespace nk {
class GameObject;
class Text;
}  // namespace nk

namespace Core {

class UIUtil {
public:
    // Shows or hides `obj`; a shown one is made usable or greyed out with everything in it.
    static void SetUsable(nk::GameObject& obj, bool usable, bool active = true);
    // Sets the text's colour, remembering the colour it had before the first such call.
    static void SetDisableColor(nk::Text& text, nk::Color color);
    // Gives the text back the colour remembered by SetDisableColor; nothing if there is none.
    static void ResetColor(nk::Text& text);
};

}  // namespace Core
