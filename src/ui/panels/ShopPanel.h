#pragma once
// The skin shop: every skin of the skin table as a tile in a three-column grid (head icon
// when owned, a lock when not), picking an owned tile puts that skin on the player at once,
// the buy button sells a random locked skin at a price that rises with every skin owned,
// and the ad button gives money for a watched rewarded video. The model of the selected
// skin stands on the model table, shown above the grid, with its name.

#include <any>
#include <map>
#include <memory>

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class GridLayoutGroup;
class RawImage;
class Text;
class Toggle;
}  // namespace nk

namespace Core {

class Timer;

struct ConfigSkinBean;

class ShopPanel : public BasePanel {
public:
    static constexpr int kColumns = 3;
    // The hint that money is short: the ad button shakes.
    static constexpr float kShakeTime = 0.5f;
    static constexpr float kShakeStrength = 10;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90;
    static constexpr const char* kSoldOut = "SOULD OUT";
    // Seconds the "not enough money" tip stays up after a buy the money cannot pay for.
    static constexpr float kNoMoneyTipTime = 1.5f;

    // Set in the template.
    nk::Ref<nk::GameObject> tableGroup;
    // Children "Selected", "Check", "Head" (an image) and "Icon"; a Toggle and a ClipPlayer.
    nk::Ref<nk::GameObject> tableItem;
    nk::Ref<nk::Text> txtMoney;
    nk::Ref<nk::GameObject> btnUnlock;
    nk::Ref<nk::GameObject> btnAd;
    nk::Ref<nk::Text> txtSkinPrice;
    nk::Ref<nk::Text> txtAdAwarded;
    nk::Ref<nk::RawImage> imageTable;
    nk::Ref<nk::GridLayoutGroup> tableContent;
    nk::Ref<nk::GameObject> btnReturn;
    // Shown beside the buy button while the money is short of the price; hidden otherwise.
    nk::Ref<nk::GameObject> tipNoMoney;
    nk::Ref<nk::Text> txtSkinName;  // may be unset

    // The tiles by skin id, built when the panel is made.
    std::map<int, nk::Ref<nk::GameObject>> ItemDic;

    static void Describe(nk::FieldList<ShopPanel>& f);

    void OnCreate() override;
    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override;
    void OnDestroy() override;

    void BtnReturnClick();
    void BtnUnlockClick();
    void BtnAdClick();
    void RefreshTableGroup();
    void RefreshSkinPrice();
    void CurrencyChangeHandler(const std::any& payload);

private:
    void InitTableGroup();
    void ToggleChanged(int skinId, bool isOn);
    void ShowMoney();
    void GrantAdMoney();
    void ShakeAdButton();
    void ShowNoMoneyTip(bool show);

    std::shared_ptr<Timer> noMoneyTipTimer_;
    void ShowWornSkin();
};

}  // namespace Core
