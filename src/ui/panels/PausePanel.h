#pragma once
// The overlay of a paused game: "PAUSED" over a dimmed screen; a tap anywhere on it resumes.

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Button;
}

namespace Core {

class PausePanel : public BasePanel {
public:
    // Covers the whole screen, so the tap that resumes reaches nothing under it.
    nk::Ref<nk::Button> btnResume;

    static void Describe(nk::FieldList<PausePanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

    void BtnResumeClick();
};

}  // namespace Core
