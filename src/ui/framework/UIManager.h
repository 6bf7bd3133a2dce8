#pragma once
// Loads panels on demand, stacks them on the three layers under the UI canvas, opens and
// closes them by name, keeps loaded ones for reuse, drops those that do not belong to the
// next scene, and holds the panels queued to open when the next one closes.
//
//   UIManager::Instance->OpenPanel("LoadingPanel");
//   UIManager::Instance->OpenPanelDelay<LoadingPanel>();  // opens at the next close

#include <any>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/BasePanel.h"

namespace Core {

struct OpenDelayEntry {
    std::string PanelName;
    std::any arg;
};

class UIManager : public nk::Component {
public:
    static UIManager* Instance;
    static void ResetForTests() { Instance = nullptr; }

    static inline const std::string kCanvasName = "Canvas";
    static inline const std::string kGameUI = "GameUI";
    static inline const std::string kGrayMaterial = "Gray";

    // Loaded panels, open or closed, by panel key.
    std::map<std::string, nk::Ref<BasePanel>> panelDict;
    // Names whose load has begun and not yet completed.
    std::set<std::string> LoadingPanels;
    // The layer roots in UILayer order.
    std::vector<nk::Ref<nk::GameObject>> layers;
    // The root of the interface; found by name or made from "GameUI" when the scene has none.
    nk::Ref<nk::GameObject> UICanvas;
    std::vector<std::string> PreloadTypes;
    std::deque<OpenDelayEntry> openDelayQueue;

    static void Describe(nk::FieldList<UIManager>& f);

    // Opens the panel, loading it first when needed. A request for a name still loading is
    // dropped, argument and all.
    void OpenPanel(const std::string& panelName, const std::any& arg = {});
    template <class T>
    void OpenPanel(const std::any& arg = {}) {
        OpenPanel(PanelName<T>(), arg);
    }
    // On top of its layer; an open panel stays as it is and does not get the argument.
    void OpenPanel(BasePanel& panel, const std::any& arg);
    // Closes the panel (again, if it is closed already), then opens the first queued panel.
    void ClosePanel(const std::string& panelName);
    template <class T>
    void ClosePanel() {
        ClosePanel(PanelName<T>());
    }
    // Loads the panel and leaves it closed.
    void LoadPanel(const std::string& panelName);
    template <class T>
    void LoadPanel() {
        LoadPanel(PanelName<T>());
    }
    // Queues T to open at the next ClosePanel.
    template <class T>
    void OpenPanelDelay(const std::any& arg = {}) {
        openDelayQueue.push_back({PanelName<T>(), arg});
    }
    bool IsLoading(const std::string& panelName) const { return LoadingPanels.contains(panelName); }

    // The loaded panel under that key, or null.
    BasePanel* FindPanel(const std::string& panelName) const;
    // The open panels from the bottom layer to the top, each layer bottom to top.
    std::vector<std::string> OpenPanelNames() const;

    void Start() override;
    void OnDestroy() override;

    template <class T>
    static std::string PanelName() {
        const nk::ComponentType* type = nk::ComponentRegistry::Instance().Find<T>();
        return type ? type->className : std::string();
    }

private:
    void CanvasArrived(nk::GameObject* gameUI);
    void InitLayer();
    void PreLoadPanels();
    void LoadMaterials();
    void OnSceneLoadBefore(const std::any& payload);
    // Files the arrived panel under its key and initialises it; null when nothing usable
    // arrived.
    BasePanel* PlacePanel(const std::string& panelName, nk::GameObject* obj);
    void PutOnLayer(BasePanel& panel);
    // Loads the panel, then opens it with `arg` or leaves it closed.
    void RequestPanel(const std::string& panelName, bool openIt, const std::any& arg);

    bool started_ = false;
};

}  // namespace Core
