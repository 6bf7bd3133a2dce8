#pragma once
// A UI node for the UI tests: an object with its rect, under `parent` (or at
// the scene's root).

#include <string>

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

inline nk::GameObject* UiNode(nk::Engine& engine, const std::string& name, nk::GameObject* parent) {
    nk::GameObject* o = engine.scene().CreateObject(name, parent ? &parent->transform() : nullptr);
    o->AddComponent<nk::RectTransform>();
    return o;
}
