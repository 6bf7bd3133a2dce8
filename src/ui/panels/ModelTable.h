#pragma once
// The stage of the skin previews: a table out of sight of the play camera, and a camera that
// sees only the "Model" layer and renders the model on the table into a texture. The shop,
// the skin unlock panel and the result panels raise SetUIModel with a skin's template key and
// show GetRenderTexture in their imageTable:
//   EventManager::Instance().Dispatch(EventType::SetUIModel, skin->perfab);
//   ModelTable::ShowIn(imageTable);

#include <any>
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace nk

namespace Core {

class ModelTable : public nk::Component {
public:
    static constexpr int kTextureSize = 512;
    static constexpr int kDepthBits = 16;

    // The first table that starts.
    static ModelTable* Instance;
    static void ResetForTests() { Instance = nullptr; }

    // Set in the template.
    nk::Ref<nk::GameObject> table;
    nk::Ref<nk::Camera> camera;

    // Run time.
    nk::Ref<nk::GameObject> curModel;
    std::shared_ptr<nk::RenderTexture> texture;

    static void Describe(nk::FieldList<ModelTable>& f);

    std::shared_ptr<nk::RenderTexture> GetRenderTexture() const { return texture; }
    // Shows the instance's texture in `image`; without a table the image hides, as a raw
    // image without a texture would draw a blank white block.
    static void ShowIn(const nk::Ref<nk::RawImage>& image);
    // The payload is the model's template key.
    void SetUIModelHandler(const std::any& payload);

    void Start() override;
    // The camera renders only while a preview it was shown in is on screen.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Place(nk::GameObject& model);
    std::vector<nk::Ref<nk::RawImage>> viewers_;  // the images ShowIn gave the texture
};

}  // namespace Core
