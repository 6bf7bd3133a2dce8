/*
 * Hands its own object to the scene when the component is created.
 */
#include "core/DontDestory.h"

#include "platform/scene/Scene.h"

namespace Core {

void DontDestory::OnCreate() {
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

}  // namespace Core
