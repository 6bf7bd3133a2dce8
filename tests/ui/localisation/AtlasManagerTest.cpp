/*
 * Checks how images get their sprites from atlases that load in the background. A request for an
 * atlas not yet in is queued in LoadingDict under the atlas's name and marks its image as loading;
 * once the atlas arrives, it moves to atlasDict and the queued requests are applied in order.
 * Later requests are served from atlasDict at once. The tests therefore look at the queue before
 * running frames and at the sprites afterwards. The last two tests build templates whose texts and
 * images depend on the chosen language, so the text table, the language and the component types
 * must be in place before a template is instantiated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/ResManager.h"
#include "config/DataManager.h"
#include "config/I18nCommons.h"
#include "online/MonoUtil.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIComponents.h"
#include "ui/localisation/AtlasManager.h"
#include "ui/localisation/LanUtil.h"
#include "ui/localisation/LanguageChoice.h"
#include "ui/localisation/LocalisationComponents.h"

using namespace Core;

namespace {

// The built content's atlases, loaded through a resource manager and an atlas manager as
// the game has them.
class AtlasManagerTest : public ::testing::Test {
protected:
    // The content folder and the atlas loader are set up before the managers are added, so that
    // the first request of a test finds both ready.
    AtlasManagerTest() {
        nk::AssetSystem::SetContentDir(NK_CONTENT_DIR);
        nk::SpriteAtlas::RegisterLoader();
        nk::GameObject* managers = engine.scene().CreateObject("Managers");
        managers->AddComponent<ResManager>();
        atlases = managers->AddComponent<AtlasManager>();
    }
    // A destructor's body runs before the members are destroyed, so these static states are reset
    // while the engine is still alive.
    ~AtlasManagerTest() override {
        AtlasManager::ResetForTests();
        ResManager::ResetForTests();
        LanUtil::ResetForTests();
        DataManager::ResetForTests();
        nk::AssetSystem::SetContentDir("");
    }

    nk::Image* NewImage(const std::string& name = "Icon") {
        return engine.scene().CreateObject(name)->AddComponent<nk::Image>();
    }
    // Loads finish while frames run, so a test calls this between a request and the check of its
    // result.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
    }
    // Gives a readable word instead of dereferencing null, so a failed comparison names the sprite
    // found.
    std::string SpriteOf(const nk::Image* image) {
        return image->sprite ? image->sprite->name : "(none)";
    }

    nk::Engine engine;
    // Not owned: the component belongs to the Managers object in the engine's scene.
    AtlasManager* atlases = nullptr;
};

TEST_F(AtlasManagerTest, TenImagesAskingForOneAtlasCauseOneLoadAndAreSetInRequestOrder) {
    const std::vector<std::string> names = {
        "bar_bg",   "bar_fill_green", "bar_fill_red", "btn_blue",       "btn_green",
        "btn_grey", "btn_red",        "btn_round",    "bar_fill_white", "bar_fill_yellow"};
    std::vector<nk::Image*> images;
    for (const std::string& name : names) {
        images.push_back(NewImage());
        atlases->SetSprite(*images.back(), "Atlas", name, false);
    }
    // The first image again before the atlas is in: both of its entries apply, in order.
    atlases->SetSprite(*images[0], "Atlas", "btn_round", false);

    // The eleven requests share a single pending load, because the later ones find the atlas
    // already in LoadingDict and only join its queue.
    EXPECT_EQ(engine.Use<nk::AssetSystem>().pendingCount(), 1u);
    EXPECT_TRUE(atlases->IsLoading("Atlas"));
    // Ten names plus the repeated request for the first image make 11 entries. The loop below
    // compares the first ten; the eleventh is the repeat.
    ASSERT_EQ(atlases->LoadingDict["Atlas"].size(), 11u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(atlases->LoadingDict["Atlas"][i].image, images[i]);
        EXPECT_EQ(atlases->LoadingDict["Atlas"][i].spriteName, names[i]);
        EXPECT_EQ(images[i]->sprite, nullptr);
        EXPECT_TRUE(images[i]->spriteLoading) << "it draws nothing while it waits";
    }

    Frames();
    EXPECT_FALSE(atlases->IsLoading("Atlas"));
    ASSERT_EQ(atlases->atlasDict.count("Atlas"), 1u);
    EXPECT_EQ(SpriteOf(images[0]), "btn_round") << "the later request wins";
    // Starts at 1 because image 0 was asked for twice: it went from bar_bg to btn_round and no
    // longer matches names[0].
    for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(SpriteOf(images[i]), names[i]);
    for (const nk::Image* image : images) EXPECT_FALSE(image->spriteLoading);

    // Loaded: later requests are set at once, without a load.
    nk::Image* late = NewImage();
    atlases->SetSprite(*late, "Atlas", "btn_green", false);
    EXPECT_EQ(SpriteOf(late), "btn_green");
    EXPECT_FALSE(late->spriteLoading);
    EXPECT_EQ(engine.Use<nk::AssetSystem>().pendingCount(), 0u);
    // The image showed btn_green until now, so a null sprite proves that the unknown name cleared
    // it instead of leaving the old one.
    atlases->SetSprite(*late, "Atlas", "no_such_sprite", false);
    EXPECT_EQ(late->sprite, nullptr) << "a name the atlas lacks leaves the image without sprite";
}

TEST_F(AtlasManagerTest, LanguageAtlasesLoadTheCurrentLanguagesVariant) {
    LanUtil::LanType(LanguageType::TW);
    nk::Image* image = NewImage();
    MonoUtil::SetSprite(*image, AtlasName::UIAtlas, "btn_skip", true);
    Frames();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, "btn_skip");

    std::shared_ptr<const nk::SpriteAtlas> tw, en;
    nk::AssetSystem& assets = engine.Use<nk::AssetSystem>();
    // Both variants are loaded directly as a yardstick. The callbacks write to the locals above by
    // reference, so the frames must run before tw and en are read.
    assets.Load<nk::SpriteAtlas>("UIAtlas", "TW", [&](auto a) { tw = a; });
    assets.Load<nk::SpriteAtlas>("UIAtlas", "EN", [&](auto a) { en = a; });
    Frames();
    ASSERT_TRUE(tw && en);
    // The textures are compared because a sprite has the same name in each variant and its name
    // would not tell TW from EN.
    EXPECT_EQ(image->sprite->texture, tw->texture());
    EXPECT_NE(image->sprite->texture, en->texture());

    // The variant first loaded is kept for the run, whatever the language later.
    LanUtil::LanType(LanguageType::EN);
    nk::Image* later = NewImage();
    atlases->SetSprite(*later, "UIAtlas", "btn_get", true);
    // Checked without running frames: the atlas is already in, so the sprite is set at once, from
    // TW although the language is now EN.
    EXPECT_EQ(later->sprite->texture, tw->texture());
}

TEST_F(AtlasManagerTest, AFailedAtlasLeavesItsImagesWaitingAndIsNotAskedForAgain) {
    nk::LogCapture log;
    nk::Image* first = NewImage();
    // An image that already shows something reveals whether a failed load touches it.
    auto old = std::make_shared<nk::Sprite>();
    old->name = "old";
    first->sprite = old;
    atlases->SetSprite(*first, "NoSuchAtlas", "icon", false);
    Frames();
    nk::Image* second = NewImage();
    atlases->SetSprite(*second, "NoSuchAtlas", "icon", false);
    Frames();

    // The second request came after the failure and logged nothing new, so it started no second
    // load.
    EXPECT_EQ(log.Count("NoSuchAtlas"), 1);
    EXPECT_EQ(SpriteOf(first), "old") << "nothing is set from a failed load";
    EXPECT_TRUE(first->spriteLoading) << "nor is the old sprite shown in place of the new";
    // The entry in LoadingDict outlives the failure. That is what blocks another load, and it is
    // also why both requests stay queued.
    EXPECT_TRUE(atlases->IsLoading("NoSuchAtlas"));
    EXPECT_EQ(atlases->LoadingDict["NoSuchAtlas"].size(), 2u);
}

TEST_F(AtlasManagerTest, AnImageDestroyedWhileWaitingIsSkipped) {
    nk::Image* gone = NewImage("Gone");
    nk::Image* kept = NewImage("Kept");
    atlases->SetSprite(*gone, "Atlas", "btn_red", false);
    atlases->SetSprite(*kept, "Atlas", "btn_blue", false);
    // The destroyed image's request is first in the queue, so the sprite on the second image shows
    // that the walk goes on past the dead entry.
    engine.scene().Destroy(&gone->gameObject());
    Frames();
    EXPECT_EQ(SpriteOf(kept), "btn_blue");
    EXPECT_FALSE(atlases->IsLoading("Atlas"));
}

TEST_F(AtlasManagerTest, AnEarlierRequestToAnotherAtlasArrivingLaterDoesNotOverwriteTheNewest) {
    // Loading this atlas first lets one image have two kinds of request open: one still waiting
    // and one that is served at once.
    atlases->SetSprite(*NewImage(), "MainUIAtlas", "head_01", false);
    Frames();
    nk::Image* image = NewImage();
    atlases->SetSprite(*image, "Atlas", "btn_red", false);        // still loading
    atlases->SetSprite(*image, "MainUIAtlas", "head_02", false);  // set at once
    EXPECT_EQ(SpriteOf(image), "head_02");
    EXPECT_FALSE(image->spriteLoading);
    // Atlas arrives during these frames. Its queued btn_red is older than head_02, so it is
    // dropped and the image keeps head_02.
    Frames();
    EXPECT_EQ(SpriteOf(image), "head_02");
    EXPECT_FALSE(atlases->IsLoading("Atlas"));
}

TEST_F(AtlasManagerTest, TheFirstManagerIsTheInstanceALaterOneStaysInert) {
    EXPECT_EQ(AtlasManager::Instance, atlases);
    AtlasManager* second = engine.scene().CreateObject("More")->AddComponent<AtlasManager>();
    EXPECT_EQ(AtlasManager::Instance, atlases);
    EXPECT_NE(second, atlases);
}

// Templates localise their texts and images when they are created.
TEST_F(AtlasManagerTest, LanguageTextAndLanguageImageFillTheirObjectOnCreation) {
    // The table is filled by hand, without a load, and before the template is created, because the
    // texts are looked up at creation.
    auto table = DataManager::Instance().GetContainer<I18nCommonsContainer>();
    table->OnFinish(std::make_shared<nk::TextAsset>(nk::TextAsset{"I18nCommons", R"({"dataList": [
        {"id": 7, "en": "Sneak up\\nand strike", "cn": "悄悄靠近\\n出手", "tw": ""}]})"}));
    LanUtil::LanType(LanguageType::CN);
    nk::RegisterUIComponents();
    RegisterLocalisationComponents();
    nk::TemplateLibrary library;
    // NoText carries a LanguageText with no Text beside it; the template must still be created.
    // Missing starts with the text "keep", which shows that an unknown id overwrites the text.
    ASSERT_TRUE(library.Add("Tip", R"({"name": "Tip", "children": [
      {"name": "Plain", "components": [{"type": "Text"},
        {"type": "LanguageText", "fields": {"lanId": 7}}]},
      {"name": "Lines", "components": [{"type": "Text"},
        {"type": "LanguageText", "fields": {"lanId": 7, "format": true}}]},
      {"name": "Missing", "components": [{"type": "Text", "fields": {"text": "keep"}},
        {"type": "LanguageText", "fields": {"lanId": 8}}]},
      {"name": "NoText", "components": [{"type": "LanguageText", "fields": {"lanId": 7}}]},
      {"name": "Title", "components": [{"type": "Image"},
        {"type": "LanguageImage", "fields": {"atlas": "UIAtlas", "spriteName": "title_shop"}}]}
    ]})"));
    nk::GameObject* tip = library.Instantiate("Tip");
    ASSERT_NE(tip, nullptr);
    auto textOf = [&](const char* path) {
        return tip->transform().Find(path)->gameObject().GetComponent<nk::Text>()->text;
    };
    // The JSON escape leaves a backslash followed by the letter n in the text. Plain shows these
    // two characters as they are, while Lines, with format set, turns them into a real line break.
    EXPECT_EQ(textOf("Plain"), "悄悄靠近\\n出手");
    EXPECT_EQ(textOf("Lines"), "悄悄靠近\n出手");
    EXPECT_EQ(textOf("Missing"), "") << "an id without a row gives the empty text";

    nk::Image* title = tip->transform().Find("Title")->gameObject().GetComponent<nk::Image>();
    // The texts were ready straight after creation, but the image waits for its atlas and needs
    // frames.
    Frames();
    ASSERT_NE(title->sprite, nullptr);
    EXPECT_EQ(title->sprite->name, "title_shop");
    EXPECT_EQ(atlases->atlasDict.count("UIAtlas"), 1u);
}

// A switch of language in the settings redraws what is loaded, hidden panels included: the
// texts in the new language, the language art from the new language's variant (the old
// variant's sprite bears the same name, so it must not be kept).
TEST_F(AtlasManagerTest, ALanguageSwitchRedrawsTextsAndArtOfHiddenObjectsToo) {
    auto table = DataManager::Instance().GetContainer<I18nCommonsContainer>();
    table->OnFinish(std::make_shared<nk::TextAsset>(nk::TextAsset{"I18nCommons", R"({"dataList": [
        {"id": 7, "en": "Music", "cn": "音乐", "tw": "音樂"}]})"}));
    LanUtil::LanType(LanguageType::CN);
    nk::RegisterUIComponents();
    RegisterLocalisationComponents();
    nk::TemplateLibrary library;
    ASSERT_TRUE(library.Add("Card", R"({"name": "Card", "children": [
      {"name": "Hidden", "active": false, "children": [
        {"name": "Label", "components": [{"type": "Text"},
          {"type": "LanguageText", "fields": {"lanId": 7}}]}]},
      {"name": "Title", "components": [{"type": "Image"},
        {"type": "LanguageImage", "fields": {"atlas": "UIAtlas", "spriteName": "title_shop"}}]}
    ]})"));
    nk::GameObject* card = library.Instantiate("Card");
    ASSERT_NE(card, nullptr);
    // The label's parent is inactive, so this text can only change if the switch reaches objects
    // that are not shown.
    nk::Text* label = card->transform().Find("Hidden/Label")->gameObject().GetComponent<nk::Text>();
    nk::Image* title = card->transform().Find("Title")->gameObject().GetComponent<nk::Image>();
    Frames();
    ASSERT_NE(title->sprite, nullptr);
    // Kept from before the switch, since the sprite on the image is replaced by it.
    const auto cnTexture = title->sprite->texture;

    // Apply does more than set the language. Setting LanUtil::LanType alone keeps the atlas
    // variant loaded first, as an earlier test shows, while Apply also brings in the new variant.
    LanguageChoice::Apply(LanguageType::TW);
    EXPECT_EQ(LanUtil::LanType(), LanguageType::TW);
    // Texts change within the call. The art needs the frames that follow, because the TW atlas has
    // to load.
    EXPECT_EQ(label->text, "音樂");
    Frames();
    std::shared_ptr<const nk::SpriteAtlas> tw;
    engine.Use<nk::AssetSystem>().Load<nk::SpriteAtlas>("UIAtlas", "TW", [&](auto a) { tw = a; });
    Frames();
    ASSERT_TRUE(tw && title->sprite);
    EXPECT_EQ(title->sprite->name, "title_shop");
    EXPECT_EQ(title->sprite->texture, tw->texture());
    EXPECT_NE(title->sprite->texture, cnTexture);
}

}  // namespace
