/*
 * Connects the render code to the template and asset systems through three kinds of registration:
 * a resolver that turns a mesh name into a mesh, a loader that turns a material's text into a
 * Material, and the component types under the names templates use.
 */
#include "platform/render/RenderComponents.h"

#include "platform/assets/AssetSystem.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraOverlay.h"
#include "platform/render/GroundTiles.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void RegisterRenderComponents() {
    // The resolver leaves its string parameter unwritten, so the pointer from MeshLibrary::Find is
    // all the caller learns about a name.
    AssetResolvers::Register<Mesh>(
        [](const std::string& name, std::string&) -> std::shared_ptr<const Mesh> {
            return MeshLibrary::Find(name);
        });
    // Parse is handed why, so any reason it writes there reaches the loader's caller.
    AssetSystem::RegisterLoader<Material>(
        "material", [](const std::string& key, const std::string& text, std::string& why) {
            return std::shared_ptr<const Material>(MaterialAsset::Parse(key, text, why));
        });

    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<MeshFilter>("MeshFilter");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<BlobShadow>("BlobShadow");
    registry.Register<GroundTiles>("GroundTiles");
    registry.Register<CameraOverlay>("CameraOverlay");
}

}  // namespace nk
