/*
 * Turns a template key into a live picture of a model. A SetUIModel event replaces the model on
 * the table, the camera draws it into a temporary texture, and ShowIn hands that texture to raw
 * images. Start creates the texture and subscribes to the event; OnDestroy undoes both. ShowIn
 * also records its images in viewers_, which LateUpdate reads to decide whether the camera has to
 * render.
 */
#include "ui/panels/ModelTable.h"

#include <algorithm>
#include <string>

#include "assets/ResManager.h"
#include "core/EventManager.h"
#include "gameplay/player/PlayerController.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/RawImage.h"

namespace Core {

ModelTable* ModelTable::Instance = nullptr;

void ModelTable::Describe(nk::FieldList<ModelTable>& f) {
    f.Field("table", &ModelTable::table).Field("camera", &ModelTable::camera);
}

void ModelTable::Start() {
    if (!Instance) Instance = this;
    texture = nk::RenderTexture::GetTemporary(kTextureSize, kTextureSize, kDepthBits);
    if (camera) camera->targetTexture = texture;
    EventManager::Instance().AddListener(EventType::SetUIModel,
                                         Listener::Of(this, &ModelTable::SetUIModelHandler));
}

void ModelTable::OnDestroy() {
    EventManager::Instance().RemoveListener(EventType::SetUIModel,
                                            Listener::Of(this, &ModelTable::SetUIModelHandler));
    // The camera lets go of the texture first, so it is not left aimed at one that has been
    // released.
    if (camera) camera->targetTexture = nullptr;
    if (texture) nk::RenderTexture::ReleaseTemporary(texture);
    texture = nullptr;
    if (Instance == this) Instance = nullptr;
}

void ModelTable::ShowIn(const nk::Ref<nk::RawImage>& image) {
    if (!image) return;
    image->texture = Instance ? Instance->GetRenderTexture() : nullptr;
    image->gameObject().SetActive(image->texture != nullptr);
    if (!Instance) return;
    std::vector<nk::Ref<nk::RawImage>>& viewers = Instance->viewers_;
    // A panel may pass the same image at each opening; it is listed once.
    if (std::find(viewers.begin(), viewers.end(), image) == viewers.end()) viewers.push_back(image);
}

void ModelTable::LateUpdate() {
    if (!camera) return;
    bool seen = false;
    // An image counts only if it still exists, is active along with its parents, and still holds
    // this table's texture.
    for (const nk::Ref<nk::RawImage>& image : viewers_)
        seen |= image && image->gameObject().activeInHierarchy() && image->texture == texture;
    if (camera->enabled() != seen) camera->SetEnabled(seen);
}

void ModelTable::SetUIModelHandler(const std::any& payload) {
    // The pointer form of any_cast gives null for another payload type instead of throwing. Only
    // an exact std::string gets through; a const char* is ignored.
    const auto* key = std::any_cast<std::string>(&payload);
    if (!key || !ResManager::Instance) return;
    if (nk::GameObject* shown = curModel.get()) {
        ResManager::Instance->ReturnObject(shown);
        curModel = {};
    }
    // The model may arrive after the table is gone, so the callback holds a Ref and tests it.
    ResManager::Instance->InstantiateTemplateAsync(
        *key, [self = nk::Ref<ModelTable>(this)](nk::GameObject* model) {
            if (model && self) self->Place(*model);
        });
}

void ModelTable::Place(nk::GameObject& model) {
    curModel = nk::Ref<nk::GameObject>(&model);
    nk::Transform& t = model.transform();
    // The parent is set first, as the position and rotation below are relative to it.
    t.SetParent(table ? &table->transform() : nullptr, false);
    t.SetLocalPosition({});
    t.SetLocalRotation({});
    // The model only stands there: it neither moves nor takes the joystick.
    if (auto* mover = model.GetComponent<nk::CharacterMover>()) mover->SetEnabled(false);
    if (auto* player = model.GetComponent<PlayerController>()) player->SetEnabled(false);
    const int modelLayer = nk::LayerMask::NameToLayer("Model");
    for (nk::Transform* child : t.children()) child->gameObject().SetLayer(modelLayer);
}

}  // namespace Core
