/*
 * Loads panels by name, stacks them on three layer roots under one canvas, and opens or closes
 * them. A request passes through RequestPanel to the resource manager, whose callback has
 * PlacePanel attach, file and initialise the panel before it is opened or closed. LoadingPanels
 * holds the names in flight and panelDict the loaded panels. Before a scene load, panels that do
 * not belong to the coming scene are released.
 */
#include "ui/framework/UIManager.h"

#include "assets/EffectManager.h"
#include "assets/ResManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Core {

UIManager* UIManager::Instance = nullptr;

void UIManager::Describe(nk::FieldList<UIManager>& f) {
    f.Field("UICanvas", &UIManager::UICanvas).Field("PreloadTypes", &UIManager::PreloadTypes);
}

void UIManager::Start() {
    if (Instance) return;  // a second manager stays inert
    Instance = this;
    started_ = true;
    // A canvas found by name in the scene takes precedence over one already set in UICanvas.
    if (nk::GameObject* canvas = gameObject().scene().Find(kCanvasName)) UICanvas = canvas;
    if (!UICanvas) {
        if (!ResManager::Instance) {
            LogUtil::LogError("UIManager: no ResManager to make the " + kGameUI + " canvas with");
        } else {
            // The load may finish after this manager is destroyed, so the callback holds a Ref and
            // tests it instead of capturing a bare pointer.
            ResManager::Instance->InstantiateTemplateAsync(
                kGameUI, [self = nk::Ref<UIManager>(this)](nk::GameObject* gameUI) {
                    if (self) self->CanvasArrived(gameUI);
                });
        }
    } else {
        InitLayer();
    }
    LoadMaterials();
    EventManager::Instance().AddListener(EventType::SceneLoadBefore,
                                         Listener::Of(this, &UIManager::OnSceneLoadBefore));
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void UIManager::OnDestroy() {
    // A manager that stepped aside in Start never subscribed, so it has nothing to undo.
    if (!started_) return;
    EventManager::Instance().RemoveListener(EventType::SceneLoadBefore,
                                            Listener::Of(this, &UIManager::OnSceneLoadBefore));
    if (Instance == this) Instance = nullptr;
}

void UIManager::CanvasArrived(nk::GameObject* gameUI) {
    nk::Canvas* canvas = gameUI ? gameUI->GetComponentInChildren<nk::Canvas>(true) : nullptr;
    if (!canvas) {
        LogUtil::LogError("UIManager: the " + kGameUI + " template brought no canvas");
        return;
    }
    UICanvas = &canvas->gameObject();
    InitLayer();
    // Preloading follows InitLayer because PutOnLayer needs the layer roots.
    PreLoadPanels();
}

// The roots are created in the order of the enum values, because PutOnLayer uses the value as an
// index into this list: Middle is 1 and so the second root. The same order makes them siblings
// from back to front.
void UIManager::InitLayer() {
    layers.clear();
    nk::Scene& scene = gameObject().scene();
    for (UILayer layer : {UILayer::Low, UILayer::Middle, UILayer::High}) {
        nk::GameObject* root = scene.CreateObject(std::string(nk::EnumName(layer)));
        root->SetLayer(UICanvas->layer());
        root->transform().SetParent(&UICanvas->transform(), false);
        root->transform().SetLocalPosition({});
        root->AddComponent<nk::RectTransform>()->Stretch();
        layers.emplace_back(root);
    }
    // Effects over the interface go onto the same canvas.
    if (EffectManager::Instance) EffectManager::Instance->uiCanvas = UICanvas;
}

void UIManager::PreLoadPanels() {
    for (const std::string& name : PreloadTypes) LoadPanel(name);
}

void UIManager::LoadMaterials() {
    if (!ResManager::Instance) return;
    ResManager::Instance->LoadTemplateAsync<nk::Material>(
        kGrayMaterial, [](std::shared_ptr<const nk::Material> material) {
            // A copy of its own, so that whoever greys with it cannot change the cached asset.
            if (material) Global::GrayMaterial = std::make_shared<nk::Material>(*material);
        });
}

void UIManager::OnSceneLoadBefore(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type, so such an event is
    // ignored instead of throwing.
    const auto* coming = std::any_cast<SceneType>(&payload);
    if (!coming) return;
    // The loop below erases from panelDict, which would invalidate the iterator of a loop running
    // over the map itself, so it walks a copy.
    std::vector<nk::Ref<BasePanel>> snapshot;
    for (const auto& [key, panel] : panelDict) snapshot.push_back(panel);
    for (const nk::Ref<BasePanel>& panel : snapshot) {
        if (!panel || panel->ExistsIn(*coming)) continue;
        // Released without closing: its OnCLose does not run.
        const std::string key = panel->GetPanelType();
        // The key was read beforehand, since the panel may no longer be usable once its object is
        // released.
        if (ResManager::Instance) ResManager::Instance->Release(&panel->gameObject());
        panelDict.erase(key);
    }
    // Also drops entries whose panel was destroyed by other means and whose Ref is now empty.
    std::erase_if(panelDict, [](const auto& entry) { return !entry.second; });
}

// Null both for an unknown name and for an entry whose panel is gone, so callers treat the two
// alike and load again.
BasePanel* UIManager::FindPanel(const std::string& panelName) const {
    auto it = panelDict.find(panelName);
    return it == panelDict.end() ? nullptr : it->second.get();
}

// Names come out from the lowest layer to the highest and in sibling order within a layer, so the
// panel opened last on the top layer comes last.
std::vector<std::string> UIManager::OpenPanelNames() const {
    std::vector<std::string> names;
    for (const nk::Ref<nk::GameObject>& layer : layers) {
        if (!layer) continue;
        for (nk::Transform* child : layer->transform().children())
            if (BasePanel* panel = child->gameObject().GetComponent<BasePanel>())
                if (panel->IsOpen()) names.push_back(panel->GetPanelType());
    }
    return names;
}

void UIManager::OpenPanel(const std::string& panelName, const std::any& arg) {
    // While a panel is loading, further requests to open it are dropped, which keeps two quick
    // calls from creating it twice.
    if (LoadingPanels.contains(panelName)) return;
    if (BasePanel* panel = FindPanel(panelName)) {
        OpenPanel(*panel, arg);
        return;
    }
    RequestPanel(panelName, true, arg);
}

void UIManager::OpenPanel(BasePanel& panel, const std::any& arg) {
    // A panel that is already open keeps its place and does not receive the new argument.
    if (panel.IsOpen()) return;
    // The last sibling draws on top, so the newly opened panel covers the others on its layer.
    panel.transform().SetAsLastSibling();
    panel.OpenPanel(arg);
}

void UIManager::ClosePanel(const std::string& panelName) {
    if (BasePanel* panel = FindPanel(panelName)) panel->ClosePanel();
    // The queue moves on even when the named panel was not found; one close starts at most one
    // delayed open.
    if (openDelayQueue.empty()) return;
    // The entry is taken out before opening, because OnOpen may itself close a panel and come back
    // here; the same entry would otherwise be opened again.
    OpenDelayEntry next = std::move(openDelayQueue.front());
    openDelayQueue.pop_front();
    OpenPanel(next.PanelName, next.arg);
}

void UIManager::LoadPanel(const std::string& panelName) {
    RequestPanel(panelName, false, {});
}

void UIManager::RequestPanel(const std::string& panelName, bool openIt, const std::any& arg) {
    if (!ResManager::Instance) {
        LogUtil::LogError("UIManager: no ResManager to load panel " + panelName + " with");
        return;
    }
    // Marked before the request is made, because the callback's PlacePanel removes the name; if
    // the load completed at once, the opposite order would leave it marked for good.
    LoadingPanels.insert(panelName);
    ResManager::Instance->InstantiateTemplateAsync(
        panelName,
        [self = nk::Ref<UIManager>(this), panelName, openIt, arg](nk::GameObject* obj) {
            if (!self) return;
            BasePanel* panel = self->PlacePanel(panelName, obj);
            if (!panel) return;
            // A preloaded panel goes through ClosePanel to be hidden, so its OnCLose runs once
            // with no OnOpen before it and must cope with that.
            if (openIt)
                self->OpenPanel(*panel, arg);
            else
                panel->ClosePanel();
        },
        nullptr, std::string());
}

BasePanel* UIManager::PlacePanel(const std::string& panelName, nk::GameObject* obj) {
    // Cleared before the checks, so that a failed load does not block later attempts.
    LoadingPanels.erase(panelName);
    if (!obj) {
        LogUtil::LogError("UIManager: the object template of panel " + panelName +
                          " was not found");
        return nullptr;
    }
    BasePanel* panel = obj->GetComponent<BasePanel>();
    if (!panel) {
        LogUtil::LogError("UIManager: the object template of panel " + panelName +
                          " has no panel component on its root");
        // The instance is of no use without a panel component and nothing else here keeps it, so
        // it is handed back.
        if (ResManager::Instance) ResManager::Instance->Release(obj);
        return nullptr;
    }
    PutOnLayer(*panel);
    // Filed under the panel's own key, not the requested name. The two must be equal, or FindPanel
    // will miss the panel and the next open will load another copy.
    panelDict[panel->GetPanelType()] = nk::Ref<BasePanel>(panel);
    // Init runs once the panel is on its layer and in panelDict, so it can already be looked up by
    // its key.
    panel->Init();
    return panel;
}

void UIManager::PutOnLayer(BasePanel& panel) {
    // Loads complete in request order, so the canvas made at start is there before any
    // panel; without layers the canvas failed, and that has been logged.
    const auto index = static_cast<size_t>(panel.layer);
    // Without a matching root the panel stays where it was created, and loading carries on.
    if (index >= layers.size() || !layers[index]) return;
    panel.transform().SetParent(&layers[index]->transform(), false);
    nk::RectTransform* rect = panel.GetComponent<nk::RectTransform>();
    if (!rect) rect = panel.gameObject().AddComponent<nk::RectTransform>();
    rect->Stretch();
}

}  // namespace Core
