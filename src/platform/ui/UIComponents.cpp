/*
 * Binds each UI component type to its name in the component registry, in one call.
 */
#include "platform/ui/UIComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InverseMaskImage.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace nk {

// The names are string literals, separate from the class names, so renaming a class leaves its
// registered name as it was. Selectable, the base of Toggle, gets no entry here; a new component
// type needs a line of its own.
void RegisterUIComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Image>("Image");
    registry.Register<InverseMaskImage>("InverseMaskImage");
    registry.Register<RawImage>("RawImage");
    registry.Register<Text>("Text");
    registry.Register<Mask>("Mask");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Slider>("Slider");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
}

}  // namespace nk
