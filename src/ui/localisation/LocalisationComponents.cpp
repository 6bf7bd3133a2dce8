/*
 * Enters the three localisation components in the shared registry under their class names; a
 * template naming one of them can be built only after this has run.
 */
#include "ui/localisation/LocalisationComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/localisation/AtlasManager.h"
#include "ui/localisation/LanguageImage.h"
#include "ui/localisation/LanguageText.h"

namespace Core {

void RegisterLocalisationComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<AtlasManager>("AtlasManager");
    registry.Register<LanguageText>("LanguageText");
    registry.Register<LanguageImage>("LanguageImage");
}

}  // namespace Core
