#pragma once
// Opens when the player dies. A countdown of the tuning's fail_timer seconds offers a revive
// for a rewarded advertisement (the player back on the node's start point with full health);
// when it runs out, or the player refuses, the panel offers to skip the level for an
// advertisement or to restart it, and shows how far the level got.
//   UIManager::Instance->OpenPanel("FailPanel");

#include <any>
#include <string>

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Image;
class RawImage;
class Text;
}  // namespace nk

namespace Core {

class FailPanel : public BasePanel {
public:
    static inline const char* const kSound = "fail";
    static constexpr int kPhoneShake = 400;  // milliseconds

    // Set in the template.
    float showBtnTime = 2;
    nk::Ref<nk::GameObject> timeGo;
    nk::Ref<nk::Image> barTime;
    nk::Ref<nk::Text> txtTime;
    nk::Ref<nk::GameObject> btnKeep;
    nk::Ref<nk::GameObject> btnRefuse;
    nk::Ref<nk::GameObject> btnSkip;
    nk::Ref<nk::GameObject> mission;
    nk::Ref<nk::Text> txtMission;
    nk::Ref<nk::GameObject> combo;
    nk::Ref<nk::Text> txtCombo;
    nk::Ref<nk::GameObject> skinImage;
    nk::Ref<nk::GameObject> btnContinue;
    nk::Ref<nk::RawImage> imageTable;

    // Run time.
    float timer = 0;
    bool isFinish = false;

    static void Describe(nk::FieldList<FailPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}
    void Update() override;

    // The countdown phase is over, by time-out or refusal.
    void OpenFinish();
    // How far the level got, in whole percent: its nodes when it has more than one, else the
    // kills of its map.
    int GetMissionRate() const;

    void BtnKeepClick();
    void BtnSkipClick();
    void BtnRefuseClick();
    void BtnContinueClick();

private:
    void Revive();
    void ShowSeconds(int seconds);

    // The countdown's text, written only when its whole second changes.
    int shownSeconds_ = -1;
};

}  // namespace Core
