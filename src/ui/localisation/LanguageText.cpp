/*
 * Looks up lanId through LanUtil without arguments, so placeholders such as {0} stay as written,
 * and an id without a row empties the text.
 */
#include "ui/localisation/LanguageText.h"

#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "ui/localisation/LanUtil.h"

namespace Core {

void LanguageText::Describe(nk::FieldList<LanguageText>& f) {
    f.Field("lanId", &LanguageText::lanId).Field("format", &LanguageText::format);
}

void LanguageText::Refresh() {
    nk::Text* text = GetComponent<nk::Text>();
    if (!text) return;
    if (format) {
        LanUtil::SetLanFormatText(*text, lanId);
    } else {
        LanUtil::SetLanText(*text, lanId);
    }
}

}  // namespace Core
