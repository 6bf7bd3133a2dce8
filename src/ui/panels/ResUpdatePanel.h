#pragma once
// The start-up download's progress, "loaded/total" in bytes, and the seconds start-up still
// waits for it, over a plain screen; the content update opens it before the first byte and
// closes it when done. Once ResUpdateFinish arrives it says the update is complete.

#include <cstdint>

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Text;
}

namespace Core {

class ResUpdatePanel : public BasePanel {
public:
    static inline const std::string kFinishedText = "更新完成";

    nk::Ref<nk::Text> percentLabel;
    nk::Ref<nk::Text> timeLabel;  // optional: "<seconds> s" left of the download's bound
    bool updateFinish = false;

    static void Describe(nk::FieldList<ResUpdatePanel>& f);

    void Init() override;
    void OnOpen(const std::any&) override {}
    void OnCLose() override {}
    // Late, after routines: the count the update routine set this frame is the one drawn.
    void LateUpdate() override;

    void OnFinish(const std::any&);

private:
    // What the label shows, so that an unchanged count is not formatted again.
    int64_t shownLoaded_ = -1;
    int64_t shownTotal_ = -1;
    int64_t shownSeconds_ = -1;
};

}  // namespace Core
