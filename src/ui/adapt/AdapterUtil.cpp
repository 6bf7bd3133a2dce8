/*
 * Scales design lengths by the current drawable size, read again on each call, so a result is not
 * updated by a later resize.
 */
#include "ui/adapt/AdapterUtil.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

namespace Core {

float AdapterUtil::ScreenWidth() {
    return static_cast<float>(nk::Engine::Instance().Use<nk::RenderSystem>().drawableWidth());
}

float AdapterUtil::ScreenHeight() {
    return static_cast<float>(nk::Engine::Instance().Use<nk::RenderSystem>().drawableHeight());
}

// On a screen 1500 pixels wide, 100 becomes 100 / (750 / 1500) = 200.
float AdapterUtil::GetAdaptWidth(float width) {
    return width / (DefScreenWidth / ScreenWidth());
}

float AdapterUtil::GetAdaptHeight(float height) {
    return height / (DefScreenHeight / ScreenHeight());
}

nk::Vec2 AdapterUtil::GetAdaptVector2(nk::Vec3 origin) {
    return {GetAdaptWidth(origin.x), GetAdaptHeight(origin.y)};
}

}  // namespace Core
