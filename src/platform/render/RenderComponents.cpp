#include "platform/render/RenderComponents.h"

#include "platform/assets/AssetSystem.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/CameraOverlay.h"
#include "platform/render/GroundTiles.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/Spinner.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

namespace {

template <class T>
void RendererFields(FieldList<T>& f) {
    f.Property("material", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("useLightProbes", &Renderer::useLightProbes)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

void DescribeCamera(FieldList<Camera>& f) {
    f.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Property(
            "cullingMask", [](const Camera& c) { return LayerBits{c.cullingMask}; },
            [](Camera& c, LayerBits mask) { c.cullingMask = mask.bits; })
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("targetTexture", &Camera::targetTexture);
}

void DescribeParticles(FieldList<ParticleSystem>& f) {
    RendererFields(f);
    f.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
        .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .Field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSizeMin", &ParticleSystem::startSizeMin)
        .Field("startSizeMax", &ParticleSystem::startSizeMax)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("lifetimeColorStart", &ParticleSystem::lifetimeColorStart)
        .Field("lifetimeColorEnd", &ParticleSystem::lifetimeColorEnd)
        .Field("endSizeScale", &ParticleSystem::endSizeScale)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate, 0.f, ParticleSystem::kMaxEmissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles, 0, ParticleSystem::kMaxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

void DescribeLine(FieldList<LineRenderer>& f) {
    RendererFields(f);
    f.Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

}  // namespace

void RegisterRenderComponents() {
    AssetResolvers::Register<Mesh>(
        [](const std::string& name, std::string&) -> std::shared_ptr<const Mesh> {
            return MeshLibrary::Find(name);
        });
    AssetSystem::RegisterLoader<Material>(
        "material", [](const std::string& key, const std::string& text, std::string& why) {
            return std::shared_ptr<const Material>(MaterialAsset::Parse(key, text, why));
        });

    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<MeshFilter>("MeshFilter", [](FieldList<MeshFilter>& f) {
        f.Property("mesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh);
    });
    registry.Register<MeshRenderer>("MeshRenderer",
                                    [](FieldList<MeshRenderer>& f) { RendererFields(f); });
    registry.Register<Camera>("Camera", DescribeCamera);
    registry.Register<Light>("Light", [](FieldList<Light>& f) {
        f.Field("type", &Light::type)
            .Field("color", &Light::color)
            .Field("intensity", &Light::intensity)
            .Field("shadows", &Light::shadows);
    });
    registry.Register<LineRenderer>("LineRenderer", DescribeLine);
    registry.Register<ParticleSystem>("ParticleSystem", DescribeParticles);
    registry.Register<BlobShadow>("BlobShadow", [](FieldList<BlobShadow>& f) {
        RendererFields(f);
        f.Field("radius", &BlobShadow::radius)
            .Field("opacity", &BlobShadow::opacity)
            .Field("heightOffset", &BlobShadow::heightOffset);
    });
    registry.Register<Spinner>("Spinner");
    registry.Register<GroundTiles>("GroundTiles");
    registry.Register<CameraOverlay>("CameraOverlay");
}

}  // namespace nk
