/*
 * Polls the update manager after each frame's updates and copies its byte counts and remaining
 * seconds into two labels, rewriting a label only when its numbers have changed. The finish event
 * ends the polling for good, so the closing text is not overwritten by a later count.
 */
#include "ui/panels/ResUpdatePanel.h"

#include <string>

#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "update/ResUpdateManager.h"

namespace Core {

void ResUpdatePanel::Describe(nk::FieldList<ResUpdatePanel>& f) {
    DescribePanel(f);
    f.Field("percentLabel", &ResUpdatePanel::percentLabel);
    f.Field("timeLabel", &ResUpdatePanel::timeLabel);
}

void ResUpdatePanel::Init() {
    AddListener(EventType::ResUpdateFinish, Listener::Of(this, &ResUpdatePanel::OnFinish));
}

void ResUpdatePanel::LateUpdate() {
    const ResUpdateManager* update = ResUpdateManager::Instance;
    if (updateFinish || !update) return;
    // The shown value starts at -1, so a first reading of 0 still counts as a change and blanks
    // the template's text.
    if (timeLabel && update->downloadSecondsLeft() != shownSeconds_) {
        shownSeconds_ = update->downloadSecondsLeft();
        timeLabel->text = shownSeconds_ > 0 ? std::to_string(shownSeconds_) + " s" : "";
    }
    if (!percentLabel) return;
    if (update->curLoadSize() == shownLoaded_ && update->totalSize() == shownTotal_) return;
    shownLoaded_ = update->curLoadSize();
    shownTotal_ = update->totalSize();
    percentLabel->text = std::to_string(shownLoaded_) + "/" + std::to_string(shownTotal_);
}

void ResUpdatePanel::OnFinish(const std::any&) {
    // Set with the final texts, since LateUpdate returns early on this flag.
    updateFinish = true;
    if (percentLabel) percentLabel->text = kFinishedText;
    if (timeLabel) timeLabel->text = "";
}

}  // namespace Core
