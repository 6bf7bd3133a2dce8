/*
 * Registers the light with the RenderSystem while it is enabled and unregisters it when disabled.
 */
#include "platform/render/Light.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void Light::Describe(FieldList<Light>& f) {
    f.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows);
}

void Light::OnEnable() {
    Engine::Instance().Use<RenderSystem>().Register(*this);
}

void Light::OnDisable() {
    // Find's result is checked, so disabling does nothing when there is no RenderSystem to
    // unregister from.
    if (RenderSystem* system = Engine::Instance().Find<RenderSystem>()) system->Unregister(*this);
}

}  // namespace nk
