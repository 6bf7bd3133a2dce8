#pragma once
// Fills the object's text, when it is created, with a text of the internationalisation
// table in the current language. It is set once and does not follow a later change of
// language.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {}

namespace Core {

class LanguageText : public nk::Component {
public:
    int lanId = 0;
    // Turns the escapes \n and \t of the table's text into a line break and a tab.
    bool format = false;

    static void Describe(nk::FieldList<LanguageText>& f);
    void OnCreate() override;
};

}  // namespace Core
