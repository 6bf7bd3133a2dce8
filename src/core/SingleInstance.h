#pragma once
// The rule of the game's long-lived managers: the first of its kind becomes `instance` and
// its scene object survives scene loads; a later one destroys its own scene object, so a
// scene that brings a second copy along leaves the first in charge.

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Core {

// True when `self` is now the instance.
template <class T>
bool ClaimSingleInstance(T* self, T*& instance) {
    nk::GameObject& object = self->gameObject();
    if (instance && instance != self) {
        object.scene().Destroy(&object);
        return false;
    }
    instance = self;
    object.scene().DontDestroyOnLoad(&object);
    return true;
}

}  // namespace Core
