#include "ui/panels/PausePanel.h"

#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "ui/panels/GamePause.h"

namespace Core {

void PausePanel::Describe(nk::FieldList<PausePanel>& f) {
    DescribePanel(f);
    f.Field("btnResume", &PausePanel::btnResume);
}

void PausePanel::Init() {
    if (btnResume)
        btnResume->onClick.AddListener([self = nk::Ref<PausePanel>(this)] {
            if (self) self->BtnResumeClick();
        });
}

void PausePanel::OnOpen(const std::any&) {
    // The first opening waits for the panel to load; the player may have resumed by then.
    if (!GamePause::Instance || !GamePause::Instance->IsPaused()) ClosePanel();
}

void PausePanel::BtnResumeClick() {
    if (GamePause::Instance)
        GamePause::Instance->Resume();
    else
        ClosePanel();
}

}  // namespace Core
