/*
 * Sets up the shared ground for UI framework tests. The constructor clears static state, registers
 * component types, adds templates and then creates the managers; a test may add objects or content
 * of its own before StartUI brings the UI manager up. Panels opened after that append to one
 * static call list, which TakeCalls reads and empties between steps.
 */
#pragma once
// A running engine with fixture content, a resource manager, a scheduler and a UI manager
// that has made its canvas from a fixture "GameUI". Probe panels record every lifecycle
// call as "<key>.Init", "<key>.OnOpen(<int arg>)" or "<key>.OnCLose".

#include <any>
#include <string>
#include <vector>

#include "assets/EffectManager.h"
#include "assets/ResManagerFixture.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "platform/log/Log.h"
#include "platform/render/RenderComponents.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/UIComponents.h"
#include "ui/framework/FrameworkComponents.h"
#include "ui/framework/MonoPool.h"
#include "ui/framework/UIManager.h"

namespace Core::test {

// The inline function's static gives one list shared by the Probe types and by each source file
// that includes this header.
inline std::vector<std::string>& ProbeCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// N has no use in the body; it only makes separate types, so that each can be registered as a
// component of its own.
template <int N>
class Probe : public BasePanel {
public:
    static void Describe(nk::FieldList<Probe>& f) { DescribePanel(f); }
    void Init() override { Record("Init"); }
    void OnOpen(const std::any& arg) override {
        // The pointer form of any_cast yields null instead of throwing, so an empty argument or
        // one of another type is recorded as "OnOpen(-)".
        const int* value = std::any_cast<int>(&arg);
        Record("OnOpen(" + (value ? std::to_string(*value) : std::string("-")) + ")");
    }
    void OnCLose() override { Record("OnCLose"); }

private:
    void Record(const std::string& call) { ProbeCalls().push_back(GetPanelType() + "." + call); }
};
using PanelA = Probe<0>;  // Middle layer, login scene only
using PanelB = Probe<1>;  // Low layer, login and level scenes
using PanelC = Probe<2>;  // High layer
using PanelD = Probe<3>;  // Middle layer, beside PanelA

class UIFrameworkFixture : public ResManagerFixture {
protected:
    // Reset comes first so that nothing left in the statics reaches the new managers. Types are
    // registered before a template naming them can be instantiated.
    UIFrameworkFixture() {
        Reset();
        LogUtil::Init(LogEnableType::Debug);
        nk::RegisterRenderComponents();
        nk::RegisterUIComponents();
        RegisterFrameworkComponents();
        nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
        registry.Register<PanelA>("PanelA");
        registry.Register<PanelB>("PanelB");
        registry.Register<PanelC>("PanelC");
        registry.Register<PanelD>("PanelD");
        content.Add("GameUI", "template", R"({"name": "GameUI", "children": [
            {"name": "Canvas", "layer": "UI",
             "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]})");
        content.Add("Gray", "material", R"({"shader": "UI", "properties": {"_Grayscale": 1}})");
        AddPanel("PanelA", R"({"layer": "Middle", "existType": 2})");
        AddPanel("PanelB", R"({"layer": "Low", "existType": 10})");
        AddPanel("PanelC", R"({"layer": "High"})");
        AddPanel("PanelD", R"({"layer": "Middle"})");
        // root is the object that carries the resource manager; tests can hang further managers on
        // it.
        root = &MakeManager().gameObject();
        root->AddComponent<Schedules>();
    }
    // A derived destructor runs before its members and base are destroyed, so the statics are
    // cleared while the engine still exists.
    ~UIFrameworkFixture() override { Reset(); }
    static void Reset() {
        UIManager::ResetForTests();
        EffectManager::ResetForTests();
        MonoPool::ResetForTests();
        EventManager::ResetForTests();
        LogUtil::ResetForTests();
        Schedules::ResetForTests();
        Global::GrayMaterial.reset();
        ProbeCalls().clear();
    }

    // The key serves as template name, object name and component type, so it must already be a
    // registered type when the panel is loaded. panelFields is pasted in unchanged and must be a
    // complete JSON object.
    void AddPanel(const std::string& key, const std::string& panelFields) {
        const std::string text = R"({"name": ")" + key +
                                 R"(", "components": [{"type": "RectTransform"}, {"type": ")" +
                                 key + R"(", "fields": )" + panelFields + "}]}";
        content.Add(key, "template", text.c_str());
    }
    // The UI manager, started, with its canvas and layers in place.
    UIManager& StartUI(std::vector<std::string> preload = {}) {
        nk::GameObject* host = engine.scene().CreateObject("UI");
        // The host stays inactive while PreloadTypes is filled in, so the manager finds the list
        // when it wakes. The frames that follow let it finish making the canvas and preloading.
        host->SetActive(false);
        UIManager* ui = host->AddComponent<UIManager>();
        ui->PreloadTypes = std::move(preload);
        host->SetActive(true);
        Frames(3);
        return *ui;
    }
    // Empties the list as it returns it, so the next check sees only calls made since.
    std::vector<std::string> TakeCalls() { return std::exchange(ProbeCalls(), {}); }
    // The panel must already have a parent, as the pointer is followed without a check.
    nk::GameObject& LayerOf(const BasePanel& panel) {
        return panel.transform().parent()->gameObject();
    }

    nk::LogCapture log;
    nk::GameObject* root = nullptr;
};

}  // namespace Core::test
