// The tables and run settings the game ships, loaded the way the game loads them, and
// checked for the links between them that play relies on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "config/ConfigLevel.h"
#include "config/ConfigMapA.h"
#include "config/ConfigMapB.h"
#include "config/ConfigMapRendererA.h"
#include "config/ConfigMapRendererB.h"
#include "config/ConfigSkin.h"
#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "config/Global.h"
#include "config/I18nCommons.h"
#include "config/TableFixture.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/io/Files.h"

using Core::DataManager;

namespace nktest {
namespace {

// Accepts exactly six hex digits in either case, with no leading mark: "FFcc00" passes, "#FFcc00"
// has seven characters and fails, and an empty string fails on its length.
bool IsColourCode(const std::string& code) {
    if (code.size() != 6) return false;
    // isxdigit is defined only for EOF and values an unsigned char can hold. A plain char may be
    // negative, hence the cast before each call.
    for (char c : code)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Feeds the tables from the source tree's content folder through the throw-away catalogue of
// TableFixture, so they pass through the real loading code. Tests that need the build's results
// read NK_CONTENT_DIR themselves.
class ShippedContentTest : public TableFixture {
protected:
    // gtest calls just the most derived SetUp, so the base version has to be called here or its
    // preparation would be skipped.
    void SetUp() override {
        TableFixture::SetUp();
        content_ = std::filesystem::path(NK_SOURCE_DIR) / "content";
    }
    // An unreadable file is recorded as a failure but does not stop the test: the caller gets an
    // empty string and has to cope with it.
    std::string Read(const std::filesystem::path& path) {
        auto text = nk::Files::ReadText(path.string());
        EXPECT_TRUE(text) << path;
        return text.value_or("");
    }
    // Every table is added under its bare name before Start(), because Start() writes the
    // catalogue. LoadAll() then runs frames until the tables are in. A new shipped table has to be
    // added to this list to be covered by the tests below.
    void LoadShippedTables() {
        for (const char* table :
             {"ConfigI18nCommons", "ConfigLevel", "ConfigMapA", "ConfigMapB", "ConfigMapRendererA",
              "ConfigMapRendererB", "ConfigSkin", "Global", "I18nCommons"}) {
            AddAsset(table, "text", Read(content_ / "tables" / (std::string(table) + ".json")));
        }
        Start();
        LoadAll();
    }
    std::filesystem::path content_;
};

TEST_F(ShippedContentTest, TablesLoadCleanAndAgreeWithEachOther) {
    LoadShippedTables();
    // Counts captured error and warning lines, so a complaint logged while loading fails the test
    // even if the rows arrived.
    EXPECT_EQ(Problems(), 0);
    DataManager& data = DataManager::Instance();

    auto levels = data.GetContainer<Core::ConfigLevelContainer>();
    auto mapsA = data.GetContainer<Core::ConfigMapAContainer>();
    auto mapsB = data.GetContainer<Core::ConfigMapBContainer>();
    auto lightA = data.GetContainer<Core::ConfigMapRendererAContainer>();
    auto lightB = data.GetContainer<Core::ConfigMapRendererBContainer>();

    EXPECT_GE(levels->GetList().size(), 6u);
    EXPECT_NE(levels->GetDataBean(1), nullptr);  // a new profile starts there
    bool anyRewarded = false;
    for (const auto& level : levels->GetList()) {
        SCOPED_TRACE("level " + std::to_string(level->id));
        // Gathered over all levels and checked after the loop: one rewarded level is enough,
        // wherever it stands in the table.
        anyRewarded |= level->is_rewarded;
        EXPECT_GE(level->node_ids.size(), 1u);
        EXPECT_LE(level->node_ids.size(), 4u);
        // The set drops repeats, so node ids 3, 3, 5 leave two entries against three in the list
        // and the sizes differ.
        std::set<int> nodes(level->node_ids.begin(), level->node_ids.end());
        EXPECT_EQ(nodes.size(), level->node_ids.size());  // a node is found by its map id
        for (int mapId : level->node_ids) {
            // One map id must have a row in both the A and the B table. The asserts end the test
            // on a missing row, since both pointers are dereferenced below.
            auto a = mapsA->GetDataBean(mapId);
            auto b = mapsB->GetDataBean(mapId);
            ASSERT_NE(a, nullptr) << mapId;
            ASSERT_NE(b, nullptr) << mapId;
            // The casts to the shared base let one loop check both rows.
            for (const Core::ConfigMapRow* row :
                 {static_cast<const Core::ConfigMapRow*>(a.get()),
                  static_cast<const Core::ConfigMapRow*>(b.get())}) {
                EXPECT_FALSE(row->res.empty()) << mapId;
                EXPECT_GT(row->money, 0) << mapId;
                EXPECT_GT(row->score, 0) << mapId;
                // Each row's renderer_id is looked up in both lighting tables, not just the one
                // matching its own letter, so a map from table A needs a lighting row in B too.
                EXPECT_NE(lightA->GetDataBean(row->renderer_id), nullptr) << mapId;
                EXPECT_NE(lightB->GetDataBean(row->renderer_id), nullptr) << mapId;
            }
        }
    }
    EXPECT_TRUE(anyRewarded);
    // The map holds one entry per id while the list holds every row. Twenty rows with one repeated
    // id would give 19 against 20.
    EXPECT_EQ(mapsA->GetDataMap().size(), mapsA->GetList().size());
    EXPECT_EQ(mapsB->GetDataMap().size(), mapsB->GetList().size());

    for (const auto& a : lightA->GetList()) {
        SCOPED_TRACE("lighting " + std::to_string(a->id));
        auto b = lightB->GetDataBean(a->id);
        ASSERT_NE(b, nullptr);
        for (const Core::ConfigMapRendererRow* row :
             {static_cast<const Core::ConfigMapRendererRow*>(a.get()),
              static_cast<const Core::ConfigMapRendererRow*>(b.get())}) {
            EXPECT_TRUE(IsColourCode(row->fog_color)) << row->fog_color;
            EXPECT_TRUE(IsColourCode(row->light_color)) << row->light_color;
            EXPECT_GT(row->light_intensity, 0.f);
        }
        // Rows sharing an id must differ in both fog and light colour, so a row copied unchanged
        // from one table to the other fails here.
        EXPECT_NE(a->fog_color, b->fog_color);
        EXPECT_NE(a->light_color, b->light_color);
    }

    auto skins = data.GetContainer<Core::ConfigSkinContainer>();
    EXPECT_GE(skins->GetList().size(), 6u);
    EXPECT_EQ(skins->GetDataMap().size(), skins->GetList().size());  // ids unique
    EXPECT_NE(skins->GetDataBean(1), nullptr);                       // every profile owns skin 1
    for (const auto& skin : skins->GetList()) {
        EXPECT_FALSE(skin->perfab.empty()) << skin->id;
        EXPECT_FALSE(skin->head.empty()) << skin->id;
    }

    const auto& global = Core::Global::Instance;
    ASSERT_NE(global, nullptr);
    EXPECT_FALSE(global->random_map.empty());
    // The entries of random_map are level ids, not map ids, so they are resolved through the level
    // table.
    for (int level : global->random_map) {
        auto row = levels->GetDataBean(level);
        ASSERT_NE(row, nullptr) << level;
        EXPECT_FALSE(row->is_rewarded) << "a random level is played for its kills: " << level;
    }
    EXPECT_FALSE(global->reward_enemy.empty());
    // The value is a fraction above 0 and up to 1 inclusive: 0.25 passes, while 25, meant as a
    // percentage, fails on the upper bound.
    EXPECT_GT(global->skin_progress_up, 0.f);
    EXPECT_LE(global->skin_progress_up, 1.f);
    EXPECT_GT(global->skin_base_price, 0);
    EXPECT_GT(global->skin_upper_price, 0);
    EXPECT_GT(global->skin_ad_money, 0);
    EXPECT_GT(global->complete_ad_rate, 1);
    EXPECT_GT(global->fail_timer, 0);
    EXPECT_GT(global->intersitial_ad_interval, 0);
    EXPECT_GT(global->view_mesh_height, 0.f);

    auto texts = data.GetContainer<Core::I18nCommonsContainer>();
    EXPECT_NE(texts->GetDataBean(10001), nullptr);
    EXPECT_EQ(texts->GetDataMap().size(), texts->GetList().size());
    for (const auto& row : texts->GetList()) {
        EXPECT_FALSE(row->en.empty()) << row->id;
        EXPECT_FALSE(row->cn.empty()) << row->id;
        EXPECT_FALSE(row->tw.empty()) << row->id;
    }
    // A skin stores no name itself, just the id of a text row, so removing a text can break a
    // skin.
    for (const auto& skin : skins->GetList())
        EXPECT_NE(texts->GetDataBean(skin->name_id), nullptr) << "skin " << skin->id << "'s name";
}

// A key a table names is looked up only when play reaches it (a map three levels on, a skin
// bought late): a typo must fail here, against the catalogue the build writes.
TEST_F(ShippedContentTest, EveryAssetKeyOfTheTablesIsInTheBuiltCatalogue) {
    LoadShippedTables();
    nk::AssetCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.LoadFolder(NK_CONTENT_DIR, error)) << error;
    // One key may have several catalogue entries, and WithKey gives their indices. The key passes
    // if at least one is a template without labels; a key whose templates are all labelled does
    // not.
    auto isTemplate = [&](const std::string& key) {
        for (size_t i : catalog.WithKey(key))
            if (catalog.entries()[i].type == "template" && catalog.entries()[i].labels.empty())
                return true;
        return false;
    };
    DataManager& data = DataManager::Instance();
    // Keys are gathered with the place they came from, so that one loop can check them all and a
    // failure names the table and row to correct.
    std::vector<std::pair<std::string, std::string>> templates;  // where, key
    for (const auto& row : data.GetContainer<Core::ConfigMapAContainer>()->GetList())
        templates.push_back({"ConfigMapA " + std::to_string(row->id), row->res});
    for (const auto& row : data.GetContainer<Core::ConfigMapBContainer>()->GetList())
        templates.push_back({"ConfigMapB " + std::to_string(row->id), row->res});
    for (const auto& row : data.GetContainer<Core::ConfigSkinContainer>()->GetList())
        templates.push_back({"ConfigSkin " + std::to_string(row->id), row->perfab});
    ASSERT_NE(Core::Global::Instance, nullptr);
    templates.push_back({"Global.reward_enemy", Core::Global::Instance->reward_enemy});
    // Guards the loop below, which would pass without checking anything if the tables came out
    // empty. At least 41 keys are required.
    EXPECT_GT(templates.size(), 40u);
    for (const auto& [where, key] : templates) EXPECT_TRUE(isTemplate(key)) << where << ": " << key;

    // A theme's materials are loaded only when a map of its row is played.
    auto isMaterial = [&](const std::string& key) {
        // Unlike isTemplate, this ignores labels: any material entry under the key will do.
        for (size_t i : catalog.WithKey(key))
            if (catalog.entries()[i].type == "material") return true;
        return false;
    };
    // These pointers borrow rows that the containers hold, so the tables must not be reloaded
    // before the loop below has finished.
    std::vector<const Core::ConfigMapRendererRow*> themes;
    for (const auto& row : data.GetContainer<Core::ConfigMapRendererAContainer>()->GetList())
        themes.push_back(row.get());
    for (const auto& row : data.GetContainer<Core::ConfigMapRendererBContainer>()->GetList())
        themes.push_back(row.get());
    // An empty material key is allowed and skipped; a key that is filled in must exist as a
    // material.
    for (const Core::ConfigMapRendererRow* row : themes)
        for (const std::string& key :
             {row->ground_material, row->wall_material, row->wall_top_material, row->prop_material})
            EXPECT_TRUE(key.empty() || isMaterial(key)) << "lighting " << row->id << ": " << key;

    // A skin's head is a sprite of the MainUIAtlas.
    const auto atlas = nlohmann::json::parse(
        Read(std::filesystem::path(NK_CONTENT_DIR) / "atlases" / "MainUIAtlas.json"), nullptr,
        false);
    // The parse above is told not to throw, so bad or empty text gives a value that is not an
    // object. The set then stays empty and each skin's head is reported, instead of an exception
    // ending the test.
    std::set<std::string> sprites;
    if (atlas.is_object())
        for (const auto& sprite : atlas.value("sprites", nlohmann::json::array()))
            sprites.insert(sprite.value("name", ""));
    for (const auto& row : data.GetContainer<Core::ConfigSkinContainer>()->GetList())
        EXPECT_TRUE(sprites.count(row->head)) << "ConfigSkin " << row->id << ": " << row->head;
}

// A rewarded level is a timed hunt: its maps end on their timer and send waves of bonus
// enemies; every other map ends on kills at an exit. The tables and the maps are written
// apart, so a map swapped in a table row is caught here.
TEST_F(ShippedContentTest, RewardedLevelsPlayTimedArenasAndTheOthersEndAtAnExit) {
    LoadShippedTables();
    DataManager& data = DataManager::Instance();
    // Takes the rules from the fields of the map's first component, so that component has to stay
    // first in the file. The result is a copy and outlives the parsed map. Text that is not a JSON
    // object is recorded as a failure and yields an empty object, which sends the checks below to
    // their fallback values.
    auto controllerOf = [&](const std::string& key) {
        const auto map = nlohmann::json::parse(
            Read(std::filesystem::path(NK_CONTENT_DIR) / "templates" / "maps" / (key + ".json")),
            nullptr, false);
        EXPECT_TRUE(map.is_object()) << key;
        return map.is_object() ? map["components"][0]["fields"] : nlohmann::json::object();
    };
    auto mapsA = data.GetContainer<Core::ConfigMapAContainer>();
    auto mapsB = data.GetContainer<Core::ConfigMapBContainer>();
    for (const auto& level : data.GetContainer<Core::ConfigLevelContainer>()->GetList())
        for (int node : level->node_ids)
            for (const std::string& key :
                 {mapsA->GetDataBean(node)->res, mapsB->GetDataBean(node)->res}) {
                SCOPED_TRACE("level " + std::to_string(level->id) + ", " + key);
                const nlohmann::json rules = controllerOf(key);
                if (level->is_rewarded) {
                    // The fallbacks are chosen to fail: a missing endTime reads as -1, below 20,
                    // and a missing endAmount reads as 0, which is not negative. A missing
                    // enemyRefreshPoint reads as null, which counts as empty.
                    EXPECT_GE(rules.value("endTime", -1), 20);
                    EXPECT_LE(rules.value("endTime", -1), 30);
                    EXPECT_LT(rules.value("endAmount", 0), 0);
                    EXPECT_GT(rules.value("maxRefreshCount", 0), 0);
                    EXPECT_FALSE(rules.value("enemyRefreshPoint", nlohmann::json()).empty());
                } else {
                    // The signs are the reverse of a rewarded map's: endTime negative, endAmount
                    // positive. The fallback 0 satisfies neither check, so a missing member fails
                    // as well.
                    EXPECT_LT(rules.value("endTime", 0), 0);
                    EXPECT_GT(rules.value("endAmount", 0), 0);
                    EXPECT_TRUE(rules.contains("gate"));
                }
            }
}

// Parses the source files directly, without starting the engine or going through DataManager.
TEST_F(ShippedContentTest, EveryRunTypeHasReadableSettings) {
    const std::pair<const char*, Core::RunType> runs[] = {
        {"DevelopSetting", Core::RunType::Develop},
        {"DebugSetting", Core::RunType::Debug},
        {"ReleaseSetting", Core::RunType::Release}};
    for (const auto& [key, runType] : runs) {
        SCOPED_TRACE(key);
        std::vector<std::string> refused;
        Core::GameSetting parsed = Core::GameSetting::Parse(
            Read(content_ / "settings" / (std::string(key) + ".json")), refused);
        // The message is evaluated only when the check fails, which means refused has an entry, so
        // front() is never called on an empty vector.
        EXPECT_TRUE(refused.empty()) << refused.front();
        const Core::GameSetting* setting = &parsed;
        // The file's name and the run type inside it must agree, which catches a release file
        // copied from the develop one with its RunType left as it was.
        EXPECT_EQ(setting->RunType, runType);
        EXPECT_NE(setting->ReportUrl.find("{0}"), std::string::npos);
        EXPECT_FALSE(setting->ReportGameId.empty());
        EXPECT_FALSE(setting->AppVersion.empty());
        // Comparing sizes means a failure prints two lengths, not the id or key itself.
        EXPECT_EQ(setting->InterstitialId.size(), 16u);
        EXPECT_EQ(setting->RewardVideoId.size(), 16u);
        EXPECT_EQ(setting->BannerId.size(), 16u);
        EXPECT_EQ(setting->AdSdkKey.size(), 86u);
        EXPECT_EQ(setting->PatchSignKey.size(), 64u);
        EXPECT_FALSE(setting->PatchKey.empty());
        EXPECT_NE(setting->GameServerUrl.find("{0}"), std::string::npos);
        // The prefix also matches "https", so either scheme passes.
        EXPECT_TRUE(setting->AfEndpoint.starts_with("http")) << setting->AfEndpoint;
    }
}

}  // namespace
}  // namespace nktest
