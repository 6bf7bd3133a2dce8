#pragma once
// Gives the object's image, when it is created, the sprite of that name from the current
// language's variant of an atlas (the sprites with words on them).

#include <string>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"
#include "ui/localisation/AtlasName.h"

namespace nk {}

namespace Core {

class LanguageImage : public nk::Component {
public:
    AtlasName atlas = AtlasName::UIAtlas;
    std::string spriteName;

    static void Describe(nk::FieldList<LanguageImage>& f);
    void OnCreate() override;
    // Takes the sprite again from the current language's variant (the language changed).
    void Refresh();
};

}  // namespace Core
