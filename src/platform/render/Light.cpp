#include "platform/render/Light.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

namespace nk {

void Light::OnEnable() {
    Engine::Instance().Use<RenderSystem>().Register(*this);
}

void Light::OnDisable() {
    if (RenderSystem* system = Engine::Instance().Find<RenderSystem>()) system->Unregister(*this);
}

}  // namespace nk
