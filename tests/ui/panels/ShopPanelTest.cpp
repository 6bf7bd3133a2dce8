// The shop on the level fixture's skins (all of them "TestPlayer"): its grid, the locked
// tiles, buying, the ad button's shake, picking a tile; and the model table that shows the
// skins' models.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/EventManager.h"
#include "gameplay/level/LevelFixture.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/localisation/LanUtil.h"
#include "ui/panels/ModelTable.h"
#include "ui/panels/PanelsComponents.h"
#include "ui/panels/ShopPanel.h"

using namespace Core;

namespace {

// The parts the panel names; cells are 100 x 120 with 20 between rows.
constexpr const char* kShop = R"({"name": "ShopPanel", "components": [
    {"type": "RectTransform"},
    {"type": "ShopPanel", "fields": {"layer": "Middle", "existType": 14,
        "tableGroup": {"ref": "Group"}, "tableItem": {"ref": "Group/Item"},
        "txtMoney": {"ref": "Money"}, "btnUnlock": {"ref": "BtnUnlock"},
        "btnAd": {"ref": "BtnAd"}, "txtSkinPrice": {"ref": "BtnUnlock/Price"},
        "txtAdAwarded": {"ref": "BtnAd/Awarded"}, "tableContent": {"ref": "Group"},
        "tipNoMoney": {"ref": "TipNoMoney"},
        "txtSkinName": {"ref": "Name"}}}],
  "children": [
    {"name": "Group", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [320, 10]}},
        {"type": "GridLayoutGroup", "fields": {"cellSize": [100, 120], "spacing": [10, 20],
                                               "columnCount": 3}},
        {"type": "ToggleGroup"}],
     "children": [{"name": "Item", "components": [
        {"type": "RectTransform"},
        {"type": "Toggle", "fields": {"group": {"ref": "Group"}}},
        {"type": "ClipPlayer", "fields": {"clips": [{"name": "pop", "tracks": [
            {"path": "", "scale": [[0, [1, 1, 1]], [0.2, [1.2, 1.2, 1]], [0.4, [1, 1, 1]]]}]}]}}],
        "children": [{"name": "Selected"}, {"name": "Check"}, {"name": "Head"},
                     {"name": "Icon"}]}]},
    {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "TipNoMoney", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "BtnUnlock", "components": [{"type": "RectTransform"}, {"type": "Button"}],
     "children": [{"name": "Price", "components": [{"type": "RectTransform"},
                                                   {"type": "Text"}]}]},
    {"name": "BtnAd", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [150, -400]}},
        {"type": "Button"}],
     "children": [{"name": "Awarded", "components": [{"type": "RectTransform"},
                                                     {"type": "Text"}]}]}]})";

// The shop is tested with its real panel code on a small template. The fixture owns and wears skin
// 1 only, so the other tiles start out locked.
class ShopPanelTest : public test::LevelFixture {
protected:
    ShopPanelTest() {
        RegisterPanelsComponents();
        content.Add("ShopPanel", "template", kShop);
        engine.Use<nk::AssetSystem>().ReloadCatalog();
        // The price is the base plus the upper price for each skin owned beyond the first: 500
        // with one skin, 750 with two. The ad money is what the ad button promises.
        Tuning([](Global& g) {
            g.skin_base_price = 500;
            g.skin_upper_price = 250;
            g.skin_ad_money = 150;
        });
        // Set before the level is loaded, so the level starts with a worn skin that is also owned.
        user().unlockSkins = {1};
        user().skin = 1;
        LoadCurrent();
    }
    ShopPanel& Open() {
        ui->OpenPanel("ShopPanel");
        Frames(3);
        auto* shop = dynamic_cast<ShopPanel*>(ui->FindPanel("ShopPanel"));
        // An EXPECT and not an ASSERT, because gtest's fatal checks return without a value and so
        // cannot be used in a function that returns a reference.
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    static nk::GameObject& Tile(ShopPanel& shop, int id) { return *shop.ItemDic.at(id); }
    static nk::Toggle& ToggleOf(ShopPanel& shop, int id) {
        return *Tile(shop, id).GetComponent<nk::Toggle>();
    }
    // The tile's shown parts among "Selected Check Head Icon".
    static std::string Shown(ShopPanel& shop, int id) {
        // Joins the names of the active parts in the fixed order of the list, so one string
        // comparison also proves that the parts not named are hidden.
        std::string shown;
        for (const char* part : {"Selected", "Check", "Head", "Icon"})
            if (Tile(shop, id).transform().Find(part)->gameObject().activeSelf())
                shown += (shown.empty() ? "" : " ") + std::string(part);
        return shown;
    }
    // ChangeCurrency takes a difference and not a balance, so the current amount is subtracted
    // first: going from 499 to 500 sends +1, and going down sends a negative amount.
    void SetMoney(int money) {
        Modules::Instance().UserModule->ChangeCurrency(
            CurrencyType::Money,
            money - Modules::Instance().UserModule->GetCurrency(CurrencyType::Money), true,
            Reason::None);
    }
    int Money() { return Modules::Instance().UserModule->GetCurrency(CurrencyType::Money); }
};

TEST_F(ShopPanelTest, TheGridHasATileASkinInRowsOfThree) {
    struct Case {
        int skins;
        int rows;
    };
    // The counts must rise, since the loop below only adds skins. Nine fill three rows exactly,
    // and the tenth starts a fourth.
    for (const Case& c : {Case{9, 3}, Case{10, 4}}) {
        SCOPED_TRACE(c.skins);
        auto table = DataManager::Instance().GetContainer<ConfigSkinContainer>();
        // The next id is the list's size plus one, which keeps the ids running without gaps, so
        // the highest id equals the number of skins.
        while (static_cast<int>(table->GetList().size()) < c.skins)
            Skins({static_cast<int>(table->GetList().size()) + 1});
        // A shop of its own each time: the tiles are built once, for the skins of that time.
        ShopPanel* shop = nullptr;
        // Instantiated directly rather than through the UI, which would hand back its existing
        // panel. The callback writes to the local pointer, so the frames that follow must run
        // before it is read.
        ResManager::Instance->InstantiateTemplateAsync(
            "ShopPanel", [&](nk::GameObject* o) { shop = o->GetComponent<ShopPanel>(); });
        Frames(2);
        ASSERT_NE(shop, nullptr);
        // The tiles are built here, by hand, because this panel was not opened through the UI.
        shop->Init();
        EXPECT_EQ(static_cast<int>(shop->ItemDic.size()), c.skins);
        EXPECT_EQ(Tile(*shop, c.skins).name(), "Item_" + std::to_string(c.skins));
        // A row takes 140, the cell height of 120 plus the spacing of 20, so the content is 420
        // high for nine skins and 560 for ten. The width of 320 comes from the template.
        EXPECT_EQ(shop->tableContent->GetComponent<nk::RectTransform>()->sizeDelta,
                  (nk::Vec2{320, 140.f * c.rows}))
            << "the width stays";
        EXPECT_FALSE(shop->tableItem->activeSelf()) << "the template tile is not one of them";
    }
}

TEST_F(ShopPanelTest, ALockedTileStaysOffUntilBoughtThenPopsOnceAndCanBeWorn) {
    ShopPanel& shop = Open();
    EXPECT_EQ(Shown(shop, 1), "Selected Check Head");
    EXPECT_TRUE(ToggleOf(shop, 1).isOn());
    EXPECT_EQ(Shown(shop, 2), "Icon");
    EXPECT_EQ(shop.txtSkinPrice->text, "$500");
    EXPECT_EQ(shop.txtAdAwarded->text, "$ + 150");

    // A click on a locked tile must leave both the toggle and the worn skin alone, so picking
    // cannot get round buying.
    ToggleOf(shop, 2).OnPointerClick({});
    EXPECT_FALSE(ToggleOf(shop, 2).isOn());
    EXPECT_EQ(user().skin, 1);

    // Exactly the price, to pin down the edge of the comparison; the case one below it is in the
    // test for too little money.
    SetMoney(500);
    shop.BtnUnlockClick();
    ASSERT_EQ(user().unlockSkins.size(), 2u);
    // Owned skins are appended, so index 1 is the new one. Its id is read back rather than
    // assumed, and the checks below follow whichever skin the shop gave.
    const int bought = user().unlockSkins[1];
    EXPECT_EQ(Money(), 0) << "money equal to the price buys";
    EXPECT_EQ(shop.txtMoney->text, "$0");
    EXPECT_EQ(shop.txtSkinPrice->text, "$750");
    EXPECT_EQ(user().skin, 1) << "a bought skin is not put on";
    // The lock icon gives way to the head, but the selection marks stay off until the tile is
    // picked.
    EXPECT_EQ(Shown(shop, bought), "Head");
    auto* pop = Tile(shop, bought).GetComponent<nk::ClipPlayer>();
    EXPECT_TRUE(pop->isPlaying());
    // The pop clip's last key is at 0.4 seconds, so half a second sees it end. That key has a
    // scale of 1, hence the exact comparison below.
    RunFor(0.5f);
    EXPECT_FALSE(pop->isPlaying()) << "once";
    EXPECT_EQ(Tile(shop, bought).transform().localScale(), nk::Vec3::One());

    // The same click that did nothing on a locked tile now wears the skin, and the toggle group
    // takes the marks off the tile of skin 1.
    ToggleOf(shop, bought).OnPointerClick({});
    Frames(2);
    EXPECT_EQ(user().skin, bought);
    EXPECT_EQ(Shown(shop, bought), "Selected Check Head");
    EXPECT_EQ(Shown(shop, 1), "Head");
    // Wearing another skin must leave the level with a player that is present and active.
    ASSERT_NE(role().GetPlayer(), nullptr);
    EXPECT_TRUE(role().GetPlayer()->activeInHierarchy());
}

// The worn skin's name shows under its model in the UI's language and follows the pick; a
// skin without a name shows none.
TEST_F(ShopPanelTest, TheWornSkinsNameShowsUnderItsModelAndFollowsThePick) {
    auto texts = DataManager::Instance().GetContainer<I18nCommonsContainer>();
    auto skins = DataManager::Instance().GetContainer<ConfigSkinContainer>();
    // Only skins 1 and 3 get a name. Skin 2 is left out so that the test can show the text being
    // emptied, not just replaced.
    for (const auto& [id, en, tw] :
         {std::tuple{1, "Nightshade", "夜影"}, std::tuple{3, "Ronin", "浪人"}}) {
        auto text = std::make_shared<I18nCommonsBean>();
        // The text's id is what ties it to the skin: skin 1 points at text 20001 and skin 3 at
        // 20003.
        text->id = 20000 + id;
        text->en = en;
        text->cn = text->tw = tw;
        Put(*texts, text);
        // A copy of the existing row, so just the name changes and the skin keeps its other
        // settings.
        auto skin = std::make_shared<ConfigSkinBean>(*skins->GetDataBean(id));
        skin->name_id = text->id;
        Put(*skins, skin);
    }
    LanUtil::LanType(LanguageType::EN);
    user().unlockSkins = {1, 2, 3};
    ShopPanel& shop = Open();
    EXPECT_EQ(shop.txtSkinName->text, "Nightshade");
    ToggleOf(shop, 3).SetIsOn(true);
    Frames(2);
    EXPECT_EQ(shop.txtSkinName->text, "Ronin");
    ToggleOf(shop, 2).SetIsOn(true);
    Frames(2);
    EXPECT_EQ(shop.txtSkinName->text, "");
    // Changed while the shop is open, and the pick after it must already read the new language.
    LanUtil::LanType(LanguageType::TW);
    ToggleOf(shop, 1).SetIsOn(true);
    Frames(2);
    EXPECT_EQ(shop.txtSkinName->text, "夜影");
    // The language is global state, so it is put back here, or later tests would run in the one
    // chosen above.
    LanUtil::ResetForTests();
}

// The shake comes with the "not enough money" tip, which goes a moment later.
TEST_F(ShopPanelTest, TooLittleMoneyBuysNothingAndShakesTheAdButtonBackToItsPlace) {
    ShopPanel& shop = Open();
    // One short of the price of 500.
    SetMoney(499);
    auto* ad = shop.btnAd->GetComponent<nk::RectTransform>();
    // Remembered before the first shake, since during one the button's position is no longer its
    // resting place.
    const nk::Vec2 place = ad->anchoredPosition;
    EXPECT_FALSE(shop.tipNoMoney->activeSelf());
    shop.BtnUnlockClick();
    EXPECT_EQ(Money(), 499);
    EXPECT_EQ(user().unlockSkins, std::vector<int>{1});
    EXPECT_TRUE(shop.tipNoMoney->activeSelf());
    float furthest = 0;
    // The shake's path is not predicted; the loop samples the largest distance over 30 frames. It
    // must be clearly visible, yet within the diagonal of a 10 by 10 offset, about 14.14.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        furthest = std::max(furthest, (ad->anchoredPosition - place).Length());
    }
    EXPECT_GT(furthest, 2.f);
    EXPECT_LE(furthest, nk::Vec2(10, 10).Length() + 0.01f) << "strength 10 on both axes";
    shop.BtnUnlockClick();  // again before the first ends: they do not add up
    // The next buy lands in the middle of a shake. If a shake took the displaced position as its
    // resting place, the button would drift, and the exact comparison after the last one would
    // fail.
    RunFor(0.2f);
    shop.BtnUnlockClick();
    RunFor(0.6f);
    EXPECT_EQ(ad->anchoredPosition, place);
    EXPECT_TRUE(shop.tipNoMoney->activeSelf()) << "the last short buy keeps it up";
    // Some 0.6 seconds have passed since the last short buy, so this ends 0.1 seconds after the
    // tip's full time. The time counts from the latest short buy, not from the first.
    RunFor(ShopPanel::kNoMoneyTipTime - 0.5f);
    EXPECT_FALSE(shop.tipNoMoney->activeSelf());
    SetMoney(500);
    shop.BtnUnlockClick();
    EXPECT_FALSE(shop.tipNoMoney->activeSelf()) << "a buy that goes through";
}

TEST_F(ShopPanelTest, EverySkinOwnedGreysTheBuyButtonAndReadsSouldOut) {
    ShopPanel& shop = Open();
    SetMoney(100000);
    // Four purchases on top of skin 1 make five, the whole table. They cost 500, 750, 1000 and
    // 1250, 3500 together.
    for (int i = 0; i < 4; ++i) shop.BtnUnlockClick();
    EXPECT_EQ(user().unlockSkins.size(), 5u);
    EXPECT_EQ(Money(), 100000 - (500 + 750 + 1000 + 1250))
        << "500 + 250 per skin owned beyond the first";
    EXPECT_EQ(shop.txtSkinPrice->text, "SOULD OUT");
    // The button stays visible but no longer reacts, so the player can still read why there is
    // nothing to buy.
    EXPECT_FALSE(shop.btnUnlock->GetComponent<nk::Button>()->interactable);
    EXPECT_TRUE(shop.btnUnlock->activeSelf());
}

// The stage stands at (500, 0, 500), away from the level, and its camera draws only the Model
// layer, so the preview and the level do not mix.
class ModelTableTest : public test::LevelFixture {
protected:
    ModelTableTest() {
        RegisterPanelsComponents();
        content.Add("Stage", "template", R"({"name": "Stage", "position": [500, 0, 500],
            "components": [{"type": "ModelTable", "fields": {
                "table": {"ref": "Table"}, "camera": {"ref": "Eye"}}}],
            "children": [{"name": "Table", "rotation": [0, 180, 0]},
                         {"name": "Eye", "position": [0, 1, -4], "components": [
                             {"type": "Camera", "fields": {"cullingMask": ["Model"]}}]}]})");
        engine.Use<nk::AssetSystem>().ReloadCatalog();
        // The created object is not kept. The tests reach the stage through ModelTable::Instance,
        // which is why frames run before the first use.
        ResManager::Instance->InstantiateTemplateAsync("Stage", [](nk::GameObject*) {});
        Frames(3);
    }
    // The table is found through a static instance, which is cleared so that the next test does
    // not meet the one of a scene already gone.
    ~ModelTableTest() override { ModelTable::ResetForTests(); }
    // Goes the same way as the panels: the table hears the SetUIModel event and swaps its model.
    // The frames give the model time to arrive, and null comes back if there is no table or no
    // model.
    nk::GameObject* Show(const std::string& key) {
        EventManager::Instance().Dispatch(EventType::SetUIModel, key);
        Frames(3);
        return ModelTable::Instance ? ModelTable::Instance->curModel.get() : nullptr;
    }
};

TEST_F(ModelTableTest, TheNamedModelStandsStillOnTheTableOnTheModelLayer) {
    ModelTable* table = ModelTable::Instance;
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->texture, nullptr);
    EXPECT_EQ(table->texture->width(), 512);
    EXPECT_EQ(table->texture->height(), 512);
    EXPECT_EQ(table->texture->depthBits(), 16);
    // The camera draws into the same texture that the previews are given; were they different, a
    // preview would stay empty.
    EXPECT_EQ(table->camera->targetTexture, table->GetRenderTexture());

    nk::GameObject* armed = Show("TestArmedPlayer");
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->transform().parent(), &table->table->transform());
    EXPECT_EQ(armed->transform().localPosition(), nk::Vec3::Zero());
    // The table object has no offset of its own and the model sits at its origin, so the model's
    // world position equals the stage's. The table's turn of 180 degrees does not move it.
    EXPECT_EQ(armed->transform().position(), (nk::Vec3{500, 0, 500}));
    // The model is the same prefab as the player in the level, so its mover and controller must be
    // off or it would react to play while on show.
    EXPECT_FALSE(armed->GetComponent<nk::CharacterMover>()->enabled());
    EXPECT_FALSE(armed->GetComponent<PlayerController>()->enabled());
    // Checked on a child and not on the root, because the layer has to reach the whole model: a
    // part left on another layer would be missing from the camera's picture.
    EXPECT_EQ(armed->transform().Find("Weapon")->gameObject().layer(),
              nk::LayerMask::NameToLayer("Model"));

    nk::GameObject* plain = Show("TestPlayer");
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, armed);
    EXPECT_FALSE(armed->activeSelf()) << "the earlier model went back to the pool";
    // The same address proves that the model was reused and not created again.
    EXPECT_EQ(Show("TestArmedPlayer"), armed) << "and comes back from it";
    EXPECT_FALSE(plain->activeSelf());
}

// The stage renders a pass of its own each frame: only while a preview shows it.
TEST_F(ModelTableTest, TheCameraRendersOnlyWhileAPreviewShowsItsTexture) {
    ModelTable* table = ModelTable::Instance;
    ASSERT_NE(table, nullptr);
    Frames(1);
    EXPECT_FALSE(table->camera->enabled()) << "no preview yet";
    nk::GameObject* panel = engine.scene().CreateObject("Panel");
    // The picture is a child of the panel, so closing the panel leaves the picture's own active
    // flag set. The table therefore has to look at the whole hierarchy.
    nk::GameObject* picture = engine.scene().CreateObject("Preview", &panel->transform());
    nk::Ref<nk::RawImage> image(picture->AddComponent<nk::RawImage>());
    // Hands the image the table's texture and makes it the preview that the camera's state follows
    // from then on.
    ModelTable::ShowIn(image);
    Frames(1);
    EXPECT_EQ(image->texture, table->GetRenderTexture());
    EXPECT_TRUE(table->camera->enabled());
    // Only the parent is switched off, as when a panel closes, and the camera must stop without
    // being told.
    panel->SetActive(false);
    Frames(1);
    EXPECT_FALSE(table->camera->enabled()) << "its panel closed";
    panel->SetActive(true);
    Frames(1);
    EXPECT_TRUE(table->camera->enabled()) << "open again";
    // The preview is destroyed along with its panel and nothing tells the table, so it must treat
    // a reference to a destroyed image as no preview.
    engine.scene().Destroy(panel);
    Frames(2);
    EXPECT_FALSE(table->camera->enabled());
}

}  // namespace
