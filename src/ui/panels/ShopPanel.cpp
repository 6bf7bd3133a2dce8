/*
 * Runs the skin shop over the user's record, the skin table and the role module. Init builds one
 * tile for each skin and keeps them by skin id; later openings only refresh those tiles. Picking a
 * tile, buying and opening all end in ShowWornSkin, which sends the worn skin to the model table.
 * Purchases and advertisement rewards change the money through the user module, and the money
 * label follows the CurrencyChange event, which is listened to only while the panel is open.
 */
#include "ui/panels/ShopPanel.h"

#include <algorithm>
#include <string>

#include "config/ConfigSkin.h"
#include "config/DataManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/level/RoleModule.h"
#include "online/SDKManager.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/CurrencyType.h"
#include "progress/Tuning.h"
#include "progress/UserModule.h"
#include "ui/adapt/UIUtil.h"
#include "ui/framework/UIManager.h"
#include "ui/localisation/AtlasManager.h"
#include "ui/localisation/LanUtil.h"
#include "ui/panels/ModelTable.h"
#include "ui/panels/RewardedButton.h"

namespace Core {

namespace {

// Null when there is no user module or no user yet; callers test for it and leave the panel as it
// is.
User* CurUser() {
    UserModule* users = Modules::Instance().UserModule;
    return users ? users->GetUser() : nullptr;
}

bool Owns(const User& user, int skinId) {
    return std::find(user.unlockSkins.begin(), user.unlockSkins.end(), skinId) !=
           user.unlockSkins.end();
}

// A tile that lacks the named child is left alone, so a template may omit a decoration.
void ShowChild(nk::GameObject& tile, const char* name, bool on) {
    if (nk::Transform* child = tile.transform().Find(name)) child->gameObject().SetActive(on);
}

nk::Toggle* ToggleOf(nk::GameObject& tile) {
    return tile.GetComponent<nk::Toggle>();
}

// A tile of an owned skin can be picked and shows its head; a locked one shows the lock.
void ShowUnlocked(nk::GameObject& tile, bool unlocked) {
    if (nk::Toggle* toggle = ToggleOf(tile)) toggle->interactable = unlocked;
    ShowChild(tile, "Head", unlocked);
    ShowChild(tile, "Icon", !unlocked);
}

void ShowSelected(nk::GameObject& tile, bool selected) {
    ShowChild(tile, "Selected", selected);
    ShowChild(tile, "Check", selected);
}

}  // namespace

void ShopPanel::Describe(nk::FieldList<ShopPanel>& f) {
    DescribePanel(f);
    f.Field("tableGroup", &ShopPanel::tableGroup)
        .Field("tableItem", &ShopPanel::tableItem)
        .Field("txtMoney", &ShopPanel::txtMoney)
        .Field("btnUnlock", &ShopPanel::btnUnlock)
        .Field("btnAd", &ShopPanel::btnAd)
        .Field("txtSkinPrice", &ShopPanel::txtSkinPrice)
        .Field("txtAdAwarded", &ShopPanel::txtAdAwarded)
        .Field("imageTable", &ShopPanel::imageTable)
        .Field("tableContent", &ShopPanel::tableContent)
        .Field("btnReturn", &ShopPanel::btnReturn)
        .Field("tipNoMoney", &ShopPanel::tipNoMoney)
        .Field("txtSkinName", &ShopPanel::txtSkinName);
}

void ShopPanel::OnCreate() {
    // Takes the handler as a member pointer so that the three buttons share one piece of wiring.
    // An unset object, or one without a Button, is skipped.
    const auto listen = [this](const nk::Ref<nk::GameObject>& object, void (ShopPanel::*click)()) {
        if (nk::Button* button = object ? object->GetComponent<nk::Button>() : nullptr)
            button->onClick.AddListener([self = nk::Ref<ShopPanel>(this), click] {
                if (self) (self.get()->*click)();
            });
    };
    listen(btnReturn, &ShopPanel::BtnReturnClick);
    listen(btnUnlock, &ShopPanel::BtnUnlockClick);
    listen(btnAd, &ShopPanel::BtnAdClick);
}

void ShopPanel::Init() {
    // The tiles are built once, before anything reads them; the children of the panel have
    // all been made by now, so the copies of the tile start like any other child.
    if (ItemDic.empty()) InitTableGroup();
    RoleModule* role = Modules::Instance().RoleModule;
    // With every skin owned there is nothing left to buy, so the button starts disabled;
    // BtnUnlockClick disables it again after the last purchase.
    if (btnUnlock && role && CurUser()) UIUtil::SetUsable(*btnUnlock, !role->IsAllSkinUnlock());
}

void ShopPanel::InitTableGroup() {
    const User* user = CurUser();
    const auto skins = DataManager::Instance().GetContainer<ConfigSkinContainer>();
    // Leaving here keeps ItemDic empty, so a later Init would try to build the tiles again.
    if (!user || !skins || !tableItem || !tableGroup) return;
    // The template tile is only a pattern and must not appear in the grid itself; each copy is
    // switched on below, once its lock state is set.
    tableItem->SetActive(false);
    for (const auto& skin : skins->GetList()) {
        nk::GameObject* tile = nk::Instantiate(*tableItem, tableItem->transform().parent());
        if (!tile) continue;
        // Named by skin, so a tile can be told from its neighbours.
        tile->SetName(tableItem->name() + "_" + std::to_string(skin->id));
        ItemDic[skin->id] = nk::Ref<nk::GameObject>(tile);
        if (nk::Transform* head = tile->transform().Find("Head"))
            if (auto* image = head->gameObject().GetComponent<nk::Image>();
                image && AtlasManager::Instance)
                AtlasManager::Instance->SetSprite(*image, "MainUIAtlas", skin->head, false);
        const bool unlocked = Owns(*user, skin->id);
        ShowUnlocked(*tile, unlocked);
        tile->SetActive(true);
        tile->transform().SetParent(&tableGroup->transform(), false);
        nk::Toggle* toggle = ToggleOf(*tile);
        if (!toggle) continue;
        const bool selected = user->skin == skin->id;
        // Set quietly and before the listener is attached, so building the grid does not count as
        // a pick and does not rebuild the player.
        toggle->SetIsOn(selected, false);
        ShowSelected(*tile, selected);
        toggle->onValueChanged.AddListener(
            [self = nk::Ref<ShopPanel>(this), id = skin->id](bool on) {
                if (self) self->ToggleChanged(id, on);
            });
    }
    if (tableContent) {
        if (auto* rect = tableContent->GetComponent<nk::RectTransform>()) {
            const int count = static_cast<int>(ItemDic.size());
            // Rounds up to whole rows, so a partly filled last row still gets its height: 7 tiles
            // in 3 columns give (7 + 2) / 3 = 3 rows, while 6 give 8 / 3 = 2. No tiles give a
            // height of 0.
            const int rows = (count + kColumns - 1) / kColumns;
            rect->sizeDelta.y = (tableContent->cellSize.y + tableContent->spacing.y) * rows;
        }
    }
}

void ShopPanel::ToggleChanged(int skinId, bool isOn) {
    auto it = ItemDic.find(skinId);
    if (it == ItemDic.end() || !it->second) return;
    ShowSelected(*it->second, isOn);
    // Only a tile that turns on changes the skin. When a pick moves from skin 3 to skin 5, the
    // "off" of 3 just clears its marks and the "on" of 5 dresses the player.
    if (!isOn) return;
    User* user = CurUser();
    RoleModule* role = Modules::Instance().RoleModule;
    if (!user || !role) return;
    // Stored before InitPlayer and the preview, so that both come after the new choice is in the
    // user's record.
    user->skin = skinId;
    role->InitPlayer(false, false);
    ShowWornSkin();
}

// Works from the role module's view of the worn skin, not from the tile that was tapped, so
// opening, picking and buying share it. A name id of 0 means no name, and the label is emptied.
void ShopPanel::ShowWornSkin() {
    RoleModule* role = Modules::Instance().RoleModule;
    auto skin = role ? role->GetPlayerSkinConfig() : nullptr;
    if (!skin) return;
    EventManager::Instance().Dispatch(EventType::SetUIModel, skin->perfab);
    if (txtSkinName) txtSkinName->text = skin->name_id ? LanUtil::GetLanStr(skin->name_id) : "";
}

void ShopPanel::OnOpen(const std::any&) {
    ShowNoMoneyTip(false);
    // The event reports only changes made while the panel listens, so the current amount has to be
    // written at each opening.
    ShowMoney();
    if (txtAdAwarded && Global::Instance)
        txtAdAwarded->text = "$ + " + std::to_string(Tuning::SkinAdMoney());
    // The image gets the texture here; the model itself is chosen further down, when
    // RefreshSkinPrice calls ShowWornSkin.
    ModelTable::ShowIn(imageTable);
    RefreshTableGroup();
    RefreshSkinPrice();
    if (SDKManager::Instance) SDKManager::Instance->CloseBanner();
    // Added at each opening and removed in OnCLose; the two must stay paired, or handlers would
    // pile up over repeated openings.
    AddListener(EventType::CurrencyChange, Listener::Of(this, &ShopPanel::CurrencyChangeHandler));
}

void ShopPanel::OnCLose() {
    ShowNoMoneyTip(false);
    RemoveListener(EventType::CurrencyChange,
                   Listener::Of(this, &ShopPanel::CurrencyChangeHandler));
}

// A panel destroyed while open still has to cancel its tip timer and drop its listener. The flag
// keeps the clean-up from running again for one that was closed before.
void ShopPanel::OnDestroy() {
    if (open) OnCLose();
}

// Catches up with changes made while the shop was closed, such as a skin granted by the skin
// unlock panel. It only ever unlocks tiles; a tile built as locked stays so until its skin is in
// the user's list.
void ShopPanel::RefreshTableGroup() {
    const User* user = CurUser();
    if (!user) return;
    for (const auto& [id, tile] : ItemDic) {
        if (!tile) continue;
        if (Owns(*user, id)) ShowUnlocked(*tile, true);
        const bool selected = user->skin == id;
        // Quietly: the skin is worn already, the player needs no new body.
        if (selected)
            if (nk::Toggle* toggle = ToggleOf(*tile)) toggle->SetIsOn(true, false);
        ShowSelected(*tile, selected);
    }
}

void ShopPanel::RefreshSkinPrice() {
    RoleModule* role = Modules::Instance().RoleModule;
    if (!role || !CurUser()) return;
    const int price = role->GetSkinPrice();
    // A negative price is the role module's sign that nothing is left to sell: -1 shows the
    // sold-out text, 250 shows "$250".
    if (txtSkinPrice) txtSkinPrice->text = price < 0 ? kSoldOut : "$" + std::to_string(price);
    ShowWornSkin();
}

void ShopPanel::BtnUnlockClick() {
    // The button's ButtonSound plays the click.
    RewardedButton::Send("af_skin_obtain_shop_click");
    UserModule* users = Modules::Instance().UserModule;
    RoleModule* role = Modules::Instance().RoleModule;
    if (!users || !users->GetUser() || !role) return;
    // Read once, before the unlock, because the price depends on how many skins are owned; the
    // amount checked is then the amount charged.
    const int price = role->GetSkinPrice();
    if (price < 0) return;
    // Having exactly the price is enough: 250 buys a skin at 250, while 249 shakes the ad button,
    // shows the tip and charges nothing.
    if (users->GetCurrency(CurrencyType::Money) < price) {
        ShakeAdButton();
        ShowNoMoneyTip(true);
        return;
    }
    RewardedButton::Send("af_skin_obtain_shop_success");
    users->ChangeCurrency(CurrencyType::Money, price, false, Reason::BuySkin);
    // The role module picks the skin, so the tile to open is found by the id it returns.
    if (auto skin = role->UnlockSkin()) {
        auto it = ItemDic.find(skin->id);
        if (it != ItemDic.end() && it->second) {
            nk::GameObject& tile = *it->second;
            ShowUnlocked(tile, true);
            if (auto* clip = tile.GetComponent<nk::ClipPlayer>()) clip->Play();
        }
    }
    if (btnUnlock && role->IsAllSkinUnlock()) UIUtil::SetUsable(*btnUnlock, false);
    // Shows the price of the next skin, or the sold-out text after the last one.
    RefreshSkinPrice();
}

void ShopPanel::ShowNoMoneyTip(bool show) {
    // The old timer must go first, or it would hide a tip shown again. With 1.5 seconds each, a
    // second short buy at 1.0 keeps the tip up until 2.5 instead of losing it at 1.5.
    Schedules::CancelTimer(noMoneyTipTimer_);
    noMoneyTipTimer_ = nullptr;
    if (!tipNoMoney) return;
    tipNoMoney->SetActive(show);
    if (!show) return;
    // Another short buy while it is up keeps it up for the whole time again.
    noMoneyTipTimer_ = Schedules::AddTimer(kNoMoneyTipTime, [self = nk::Ref<ShopPanel>(this)] {
        if (self && self->tipNoMoney) self->tipNoMoney->SetActive(false);
    });
}

void ShopPanel::ShakeAdButton() {
    auto* rect = btnAd ? btnAd->GetComponent<nk::RectTransform>() : nullptr;
    if (!rect) return;
    // A shake still running ends first, where it started, so shakes never wander off.
    nk::Tween::KillAll(*btnAd, true);
    nk::Ref<nk::RectTransform> target(rect);
    // The tween reads and writes the button's anchored position through the two callbacks, with z
    // fixed at 0 as the layout is flat. Both test the Ref, so a button destroyed in mid-shake is
    // not touched. SetTarget ties the shake to the button, which is how KillAll above finds it
    // next time.
    nk::Tween::Shake(
        [target] {
            return target ? nk::Vec3{target->anchoredPosition.x, target->anchoredPosition.y, 0}
                          : nk::Vec3{};
        },
        [target](nk::Vec3 at) {
            if (target) target->anchoredPosition = {at.x, at.y};
        },
        kShakeTime, {kShakeStrength, kShakeStrength, 0}, kShakeVibrato, kShakeRandomness, true)
        ->SetTarget(btnAd.get());
}

void ShopPanel::BtnAdClick() {
    RewardedButton::Send("af_coin_shop_click");
    if (RewardedButton::SkipsAd()) {
        GrantAdMoney();
        return;
    }
    // The answer may come long after the click, so the panel is tested again, and an unfinished
    // video gives nothing.
    RewardedButton::ShowVideo([self = nk::Ref<ShopPanel>(this)](bool watched) {
        if (self && watched) self->GrantAdMoney();
    });
}

void ShopPanel::GrantAdMoney() {
    UserModule* users = Modules::Instance().UserModule;
    if (!users || !users->GetUser() || !Global::Instance) return;
    RewardedButton::Send("af_coin_shop_success");
    // The true marks a gain, where the purchase passes false for spending. The label is not
    // rewritten here; ShowMoney runs when CurrencyChange arrives.
    users->ChangeCurrency(CurrencyType::Money, Tuning::SkinAdMoney(), true, Reason::Ad);
}

void ShopPanel::BtnReturnClick() {
    if (UIManager::Instance) UIManager::Instance->ClosePanel("ShopPanel");
}

void ShopPanel::CurrencyChangeHandler(const std::any& payload) {
    // The pointer form of any_cast yields null for a payload of another type instead of throwing,
    // so such an event is ignored, as is a change of another currency.
    const auto* event = std::any_cast<GameEvent<CurrencyType, int, bool>>(&payload);
    if (event && event->Value1 == CurrencyType::Money) ShowMoney();
}

void ShopPanel::ShowMoney() {
    UserModule* users = Modules::Instance().UserModule;
    if (txtMoney && users && users->GetUser())
        txtMoney->text = "$" + std::to_string(users->GetCurrency(CurrencyType::Money));
}

}  // namespace Core
