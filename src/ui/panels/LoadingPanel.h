#pragma once
// Covers the screen while the user's level loads: a bar that creeps towards full once a
// second, with its percentage, until the level reports the map and the player loaded.
// Every opening starts at 0, since Init and every close leave the bar there.

#include <memory>
#include <string>

#include "core/Timer.h"
#include "gameplay/level/LevelLoadStatus.h"
#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Slider;
class Text;
}  // namespace nk

namespace Core {

class LoadingPanel : public BasePanel {
public:
    static constexpr float kBarStepMax = 0.05f;
    static constexpr float kBarInterval = 1;
    static constexpr float kCloseDelay = 1;
    // The first screen after start-up, so the music starts here.
    static inline const std::string kMusic = "bgm4";

    nk::Ref<nk::Slider> slider;
    // The percentage under the bar ("37%").
    nk::Ref<nk::Text> txtLoading;
    std::shared_ptr<Timer> timer;

    static void Describe(nk::FieldList<LoadingPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override;
    void InitLevel();
    void LoadingBar();

private:
    void ShowProgress(float value);
    void OnLevelStatus(LevelLoadStatus status);

    bool mapLoaded_ = false;
    bool playerLoaded_ = false;
};

}  // namespace Core
