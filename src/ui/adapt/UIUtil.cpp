/*
 * Switches a control's images, texts and button together. SetUsable drives the other two methods,
 * which pass a text's first colour between them through a ColorCache on the text's object.
 */
#include "ui/adapt/UIUtil.h"

#include <vector>

#include "config/Global.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/adapt/ColorCache.h"

namespace Core {

void UIUtil::SetUsable(nk::GameObject& obj, bool usable, bool active) {
    obj.SetActive(active);
    if (!active) return;

    std::vector<nk::Image*> images;
    obj.GetComponentsInChildren(images);
    for (nk::Image* image : images) image->material = usable ? nullptr : Global::GrayMaterial;

    std::vector<nk::Text*> texts;
    obj.GetComponentsInChildren(texts);
    for (nk::Text* text : texts) {
        if (usable) {
            ResetColor(*text);
        } else {
            SetDisableColor(*text, Global::DisableColor);
        }
    }

    // Unlike images and texts, the button is looked up on the object itself, so buttons further
    // down keep their state.
    if (auto* button = obj.GetComponent<nk::Button>()) button->interactable = usable;
}

void UIUtil::SetDisableColor(nk::Text& text, nk::Color color) {
    // A second greying must not store the grey as the original. The cache also outlives
    // ResetColor, so a later greying still restores the first colour.
    if (!text.GetComponent<ColorCache>())
        text.gameObject().AddComponent<ColorCache>()->OriginColor = text.color;
    text.color = color;
}

void UIUtil::ResetColor(nk::Text& text) {
    if (const auto* cache = text.GetComponent<ColorCache>()) text.color = cache->OriginColor;
}

}  // namespace Core
