#pragma once
// The few building blocks the ad overlay and banner are made of: placed rectangles with a
// plain colour and texts, built in code (the network brings no content of its own).

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vec.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace nk::adlayout {

struct Place {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};
};

inline GameObject* Node(Scene& scene, GameObject& parent, const std::string& name,
                        const Place& place) {
    GameObject* node = scene.CreateObject(name, &parent.transform());
    RectTransform* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = place.anchorMin;
    rect->anchorMax = place.anchorMax;
    rect->pivot = place.pivot;
    rect->anchoredPosition = place.position;
    rect->sizeDelta = place.size;
    return node;
}

inline Image* Panel(Scene& scene, GameObject& parent, const std::string& name, const Place& place,
                    Color color) {
    Image* image = Node(scene, parent, name, place)->AddComponent<Image>();
    image->color = color;
    return image;
}

// Texts never take taps themselves: a tap on a label belongs to the control under it.
inline Text* Label(Scene& scene, GameObject& parent, const std::string& name, const Place& place,
                   const std::string& words, float fontSize, Color color,
                   TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* text = Node(scene, parent, name, place)->AddComponent<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->color = color;
    text->alignment = alignment;
    text->raycastTarget = false;
    return text;
}

// At the parent's centre, moved by `position`.
inline Place Centred(Vec2 position, Vec2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}

// Fills the parent.
inline Place Fill() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

}  // namespace nk::adlayout
