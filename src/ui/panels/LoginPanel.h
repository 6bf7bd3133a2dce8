#pragma once
// The entry panel of the first scene: every time it opens it hands straight over to the
// loading panel, so it is never seen for more than a frame.

#include "ui/framework/BasePanel.h"

namespace Core {

class LoginPanel : public BasePanel {
public:
    static void Describe(nk::FieldList<LoginPanel>& f);

    void Init() override {}
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

    void EnterGame();
};

}  // namespace Core
