#pragma once
// Small builders for UI tests: a canvas and rectangle nodes with an image, placed by
// anchors and offsets, plus a way to tap through the engine's real input path.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace nk::test {

inline Canvas* MakeCanvas(Engine& engine, const std::string& name = "Canvas") {
    GameObject* object = engine.scene().CreateObject(name);
    object->AddComponent<RectTransform>();
    return object->AddComponent<Canvas>();
}

// A node at a fixed size, its pivot at `position` from the parent's centre.
inline RectTransform* MakeNode(Engine& engine, Component& parent, const std::string& name,
                               Vec2 position, Vec2 size, bool image = true) {
    GameObject* object = engine.scene().CreateObject(name, &parent.transform());
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    if (image) object->AddComponent<Image>();
    return rect;
}

// Pointer events in design units, delivered by the next frame's input stage.
inline void Press(Engine& engine, PointerPhase phase, Vec2 at) {
    engine.input().Push({phase, at});
    engine.Frame(1 / 60.f);
}

inline void Tap(Engine& engine, Vec2 at) {
    Press(engine, PointerPhase::Down, at);
    Press(engine, PointerPhase::Up, at);
}

}  // namespace nk::test
