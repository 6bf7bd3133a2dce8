#pragma once
// Closes a level the player finished: what the level paid (score, kills on a rewarded level,
// combo, money), the skin progress bar filling by one step (a full bar hands over to the
// skin unlock panel), and two ways on through the interlude: continue, paid once, or watch
// an advertisement to multiply the money by the tuning's complete_ad_rate.
//   UIManager::Instance->OpenPanel("SuccessPanel", true);  // false: show, without progress

#include <any>

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Image;
class RawImage;
class Text;
}  // namespace nk

namespace Core {

class SuccessPanel : public BasePanel {
public:
    static constexpr float kSkinBarTime = 1;
    static inline const char* const kSound = "victory";
    static constexpr int kPhoneShake = 150;  // milliseconds

    // Set in the template.
    nk::Ref<nk::GameObject> score;
    nk::Ref<nk::Text> txtScore;
    nk::Ref<nk::GameObject> killCount;
    nk::Ref<nk::Text> txtKillCount;
    nk::Ref<nk::GameObject> mission;
    nk::Ref<nk::Text> txtMission;
    nk::Ref<nk::GameObject> combo;
    nk::Ref<nk::Text> txtCombo;
    nk::Ref<nk::Text> txtMoney;
    nk::Ref<nk::GameObject> skinProgress;
    nk::Ref<nk::Image> barSkin;
    nk::Ref<nk::Text> txtSkin;
    nk::Ref<nk::GameObject> btnContinue;
    float showBtnContinueTime = 2;
    nk::Ref<nk::GameObject> btnAd;
    nk::Ref<nk::Text> txtAdRate;
    nk::Ref<nk::RawImage> imageTable;

    // Run time.
    bool isUpSkinProgress = false;
    int getMoney = 0;
    int getScore = 0;

    static void Describe(nk::FieldList<SuccessPanel>& f);

    void Init() override;
    // The argument is a bool: whether this opening advances the skin progress.
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

    void BtnContinueClick();
    void BtnAdClick();
    void RefreshSkinPrgress();

private:
    // The ad button at once, the continue button showBtnContinueTime seconds later.
    void ShowButtons();
    void SkinBarFilled();
    // txtSkin: the whole percent of `progress` (0..1), rounded down.
    void ShowSkinPercent(float progress);
    void LeaveWithRate(int rate);
};

}  // namespace Core
