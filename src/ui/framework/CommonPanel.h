#pragma once
// A panel whose behaviour is an IBasePanel from MonoPool, found by `panelName` (or the
// object's name); its panel key is that name.

#include <memory>
#include <string>

#include "ui/framework/BasePanel.h"
#include "ui/framework/IBasePanel.h"

namespace Core {

class CommonPanel : public BasePanel {
public:
    std::string panelName;
    std::unique_ptr<IBasePanel> iBasePanel;

    static void Describe(nk::FieldList<CommonPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override;
    std::string GetPanelType() const override { return panelName; }
};

}  // namespace Core
