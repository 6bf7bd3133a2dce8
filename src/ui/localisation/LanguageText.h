#pragma once
// Fills the object's text, when it is created, with a text of the internationalisation
// table in the current language; a change of language in the settings refreshes it.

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
    void OnCreate() override { Refresh(); }
    // Sets the text again in the current language.
    void Refresh();
};

}  // namespace Core
