// Loading the nine tables through the resource manager: counting, parsing rows, lookups
// and what bad table text does.

#include <gtest/gtest.h>

#include "config/CommonContainer.h"
#include "config/ConfigLevel.h"
#include "config/ConfigMapA.h"
#include "config/ConfigSkin.h"
#include "config/DataManager.h"
#include "config/Global.h"
#include "config/I18nCommons.h"
#include "config/TableFixture.h"

using Core::ConfigLevelContainer;
using Core::DataManager;

namespace nktest {
namespace {

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class TableLoadingTest : public TableFixture {};

TEST_F(TableLoadingTest, CountsNineTablesAndFinishesOnLaterFrames) {
    AddTables(ValidTables());
    Start();
    DataManager& data = DataManager::Instance();
    // Called directly and not through LoadAll, so that the state before the first frame can be
    // checked.
    data.Load(false);

    EXPECT_EQ(log_->Count("BaseDataContainer count=9"), 1);
    EXPECT_EQ(data.Total(), 9);
    EXPECT_TRUE(data.isLoading());
    EXPECT_FALSE(data.IsLoaded());  // nothing arrives inside the call
    // Its own Load call is refused because one is running; what it adds here is the frames.
    LoadAll();
    EXPECT_EQ(data.Cur(), 9);
    EXPECT_FALSE(data.isLoading());
    EXPECT_EQ(Problems(), 0);

    // The rows read from here on cover one kind of cell each: a list of numbers, a flag, plain
    // text and non-ASCII text.
    auto level = data.GetContainer<ConfigLevelContainer>()->GetDataBean(3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->node_ids, (std::vector<int>{12, 13, 14}));
    EXPECT_TRUE(level->is_rewarded);
    EXPECT_EQ(data.GetContainer<Core::ConfigMapAContainer>()->GetDataBean(11)->res, "Map_01");
    EXPECT_EQ(data.GetContainer<Core::I18nCommonsContainer>()->GetDataBean(10001)->tw, "移動");
    ASSERT_NE(Core::Global::Instance, nullptr);
    EXPECT_EQ(Core::Global::Instance->random_map, (std::vector<int>{1, 3}));
    // Walks the registered containers themselves, so a table that was counted but not filled is
    // named.
    for (const auto& [name, table] : DataManager::containers)
        EXPECT_TRUE(table->GetState().Loaded) << name;
}

TEST_F(TableLoadingTest, EmptyListAndUnknownMembersAndTwoGlobalRows) {
    auto tables = ValidTables();
    tables["ConfigSkin"] = R"({"dataList":[]})";
    // Members the row type does not know, here version, node_id and note, are skipped without a
    // log line, and a null leaves the flag at false.
    tables["ConfigLevel"] =
        R"({"version":2,"dataList":[{"id":3,"node_id":[12,13],"note":"x","is_rewarded":null}]})";
    // Global uses a single row, the first: fail_timer must come out as 10, not 99.
    tables["Global"] =
        R"({"dataList":[{"fail_timer":10,"skin_progress_up":0.25},{"fail_timer":99}]})";
    AddTables(tables);
    Start();
    LoadAll();
    DataManager& data = DataManager::Instance();

    auto skins = data.GetContainer<Core::ConfigSkinContainer>();
    // Loaded is what tells a table that arrived empty from one that was not loaded at all.
    EXPECT_TRUE(skins->GetState().Loaded);
    EXPECT_TRUE(skins->GetList().empty());

    auto level = data.GetContainer<ConfigLevelContainer>()->GetDataBean(3);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->node_ids.empty());  // "node_id" is not "node_ids"
    EXPECT_FALSE(level->is_rewarded);

    EXPECT_EQ(Core::Global::Instance->fail_timer, 10);
    EXPECT_FLOAT_EQ(Core::Global::Instance->skin_progress_up, 0.25f);
    EXPECT_EQ(Problems(), 0);
}

TEST_F(TableLoadingTest, MissingRowsAreNullAndOnlyShowErrorLogs) {
    auto tables = ValidTables();
    // Id 5 stands first and last with different node ids, so a lookup that kept the last row would
    // give 3 instead of 1.
    tables["ConfigLevel"] = R"({"dataList":[{"id":5,"node_ids":[1]},{"id":2,"node_ids":[2]},
                                            {"id":5,"node_ids":[3]}]})";
    AddTables(tables);
    Start();
    LoadAll();
    auto levels = DataManager::Instance().GetContainer<ConfigLevelContainer>();

    // Drops what start-up wrote, so the counts below belong to the lookups alone.
    log_->Clear();
    EXPECT_EQ(levels->GetDataBean(999), nullptr);
    EXPECT_EQ(levels->GetById(999), nullptr);
    EXPECT_FALSE(levels->HasDataBean(999));
    // The three lookups above were silent; a missing row is logged only when the second argument
    // asks for it.
    EXPECT_TRUE(log_->Lines().empty());
    EXPECT_EQ(levels->GetDataBean(999, true), nullptr);
    ASSERT_EQ(log_->Lines().size(), 1u);
    EXPECT_EQ(log_->Lines()[0].severity, nk::LogSeverity::Error);
    // The whole text is compared, with no space between the container name and the message.
    EXPECT_EQ(log_->Lines()[0].text, "ConfigLevelContainernon-existent Bean ,Id=999");

    // A repeated id: both lookups give the first row in file order.
    EXPECT_EQ(levels->GetList().size(), 3u);
    EXPECT_EQ(levels->GetById(5)->node_ids, std::vector<int>{1});
    EXPECT_EQ(levels->GetDataBean(5)->node_ids, std::vector<int>{1});
}

TEST_F(TableLoadingTest, SecondLoadIsRefused) {
    AddTables(ValidTables());
    Start();
    DataManager& data = DataManager::Instance();
    data.Load(false);
    data.Load(false);  // while loading
    LoadAll();
    auto skins = data.GetContainer<Core::ConfigSkinContainer>();
    // Kept for a comparison by identity: a second parse would build a new row with equal values,
    // and comparing cells would not notice.
    auto firstRow = skins->GetDataBean(1);

    // Passes true where the earlier calls pass false: the flag does not get past the refusal
    // either.
    data.Load(true);  // once loaded
    // Gives a load started by mistake a few frames to show itself in the checks below.
    Frames(3);
    // The number is left off the search text, so a second count line would be found whatever total
    // it gave.
    EXPECT_EQ(log_->Count("BaseDataContainer count="), 1);
    EXPECT_EQ(data.Cur(), 9);
    EXPECT_EQ(data.Total(), 9);
    EXPECT_EQ(skins->GetDataBean(1), firstRow);  // not parsed again
    EXPECT_EQ(engine_->Use<nk::AssetSystem>().pendingCount(), 0u);
}

// Text that is not a table must neither crash nor hang start-up: the table loads empty, the
// others load, and one error line names it.
struct MalformedCase {
    // Becomes the last part of the test name, so it must be unique within its list and made of
    // letters, digits or underscores.
    const char* label;
    // The complete file text put in place of the table, not a single row.
    const char* text;
};

class MalformedTableTest : public TableFixture,
                           public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedTableTest, LoadsEmptyWithOneError) {
    auto tables = ValidTables();
    // Two tables get the same bad text, which shows that the first failure does not stop the
    // second from being handled and named.
    tables["ConfigSkin"] = GetParam().text;
    tables["ConfigLevel"] = GetParam().text;
    AddTables(tables);
    Start();
    LoadAll();
    DataManager& data = DataManager::Instance();
    EXPECT_TRUE(data.GetContainer<Core::ConfigSkinContainer>()->GetList().empty());
    EXPECT_TRUE(data.GetContainer<ConfigLevelContainer>()->GetDataMap().empty());
    EXPECT_EQ(log_->Count("[ERROR]config table ConfigSkin is malformed"), 1);
    EXPECT_EQ(log_->Count("[ERROR]config table ConfigLevel is malformed"), 1);
    // One line for each broken table and nothing more, so no follow-up warning comes from the
    // seven good ones.
    EXPECT_EQ(Problems(), 2);
    EXPECT_NE(data.GetContainer<Core::I18nCommonsContainer>()->GetDataBean(10001), nullptr);
}

// Covers text that is cut off, an object without dataList, and a dataList that is an object
// instead of an array.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedTableTest,
                         ::testing::Values(MalformedCase{"NotJson", R"({"dataList":[{"id":1,)"},
                                           MalformedCase{"NoList", R"({"rows":[{"id":1}]})"},
                                           MalformedCase{"ListNotArray",
                                                         R"({"dataList":{"id":1}})"}),
                         [](const auto& info) { return std::string(info.param.label); });

// One bad cell costs its row, not the table: each bad row is one line naming table, row and
// member.
TEST_F(TableLoadingTest, BadRowsAreLeftOutAndTheOthersLoad) {
    auto tables = ValidTables();
    // Rows count from 0. Row 1 has a text id, row 2 is a bare number, row 3 has text among its
    // node ids, and the id in row 4 is above 2147483647, the largest 32-bit int. Rows 0 and 5
    // stay, with ids 1 and 6.
    tables["ConfigLevel"] = R"({"dataList":[
        {"id":1,"node_ids":[1,2]}, {"id":"3"}, 5, {"id":4,"node_ids":["a"],"is_rewarded":1},
        {"id":3000000000}, {"id":6,"node_ids":[6]}]})";
    AddTables(tables);
    Start();
    LoadAll();
    auto levels = DataManager::Instance().GetContainer<ConfigLevelContainer>();
    ASSERT_EQ(levels->GetList().size(), 2u);
    EXPECT_EQ(levels->GetDataBean(1)->node_ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(levels->GetDataBean(6)->node_ids, (std::vector<int>{6}));
    // The search stops at the member name or the start of the reason, which leaves the rest of the
    // wording free to change.
    for (const char* line :
         {"row 1 is left out: member 'id'", "row 2 is left out: it is not",
          "row 3 is left out: member 'node_ids'", "row 4 is left out: member 'id'"})
        EXPECT_EQ(log_->Count(std::string("[ERROR]config table ConfigLevel: ") + line), 1) << line;
    // Four bad rows give four lines, so a row is reported once and the table itself is not called
    // malformed as well.
    EXPECT_EQ(Problems(), 4);
}

// A table the catalogue lacks arrives empty (Global with its defaults) after the one line
// the asset system writes, so start-up does not wait for it for ever.
TEST_F(TableLoadingTest, TablesThatDoNotLoadArriveEmpty) {
    auto tables = ValidTables();
    // AddTables makes catalogue entries from this map, so an erased table has neither a file nor a
    // key.
    tables.erase("Global");
    tables.erase("ConfigSkin");
    AddTables(tables);
    Start();
    LoadAll();
    EXPECT_TRUE(
        DataManager::Instance().GetContainer<Core::ConfigSkinContainer>()->GetList().empty());
    ASSERT_NE(Core::Global::Instance, nullptr);
    // The valid table says 10, so a 0 shows the default and not a value read from somewhere.
    EXPECT_EQ(Core::Global::Instance->fail_timer, 0);
    EXPECT_EQ(log_->Count("asset 'Global': no such key"), 1);
    EXPECT_EQ(log_->Count("asset 'ConfigSkin': no such key"), 1);
    // Just the asset system's line for each missing key; the table code adds none of its own.
    EXPECT_EQ(Problems(), 2);
}

// Code reads Global::Instance without asking, so it is never left null.
class UnreadableGlobalTest : public TableFixture,
                             public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(UnreadableGlobalTest, KeepsTheDefaults) {
    auto tables = ValidTables();
    tables["Global"] = GetParam().text;
    AddTables(tables);
    Start();
    LoadAll();
    ASSERT_NE(Core::Global::Instance, nullptr);
    EXPECT_EQ(Core::Global::Instance->fail_timer, 0);
    // At least one and not exactly one: a case may write several lines as long as one names the
    // table.
    EXPECT_GE(log_->Count("[ERROR]config table Global"), 1);
}

// Three ways to end up without a usable row: an empty list, a single row whose number is text, and
// a dataList that is no list.
INSTANTIATE_TEST_SUITE_P(Texts, UnreadableGlobalTest,
                         ::testing::Values(MalformedCase{"NoRow", R"({"dataList":[]})"},
                                           MalformedCase{"OnlyRowBad",
                                                         R"({"dataList":[{"fail_timer":"ten"}]})"},
                                           MalformedCase{"NotATable", R"({"dataList":7})"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Runs without Start, so there is no engine and no catalogue. The container can be asked for
// before anything is loaded, and a second request gives the same one.
TEST_F(TableLoadingTest, TableNeverLoadedIsEmptyNotMissing) {
    auto skins = DataManager::Instance().GetContainer<Core::ConfigSkinContainer>();
    ASSERT_NE(skins, nullptr);
    EXPECT_FALSE(skins->GetState().Loaded);
    EXPECT_EQ(skins->GetDataBean(1), nullptr);
    EXPECT_EQ(DataManager::Instance().GetContainer<Core::ConfigSkinContainer>(), skins);
}

// A generic table added by hand is counted and loaded with the typed ones.
TEST_F(TableLoadingTest, GenericTableAddedByHand) {
    AddTables(ValidTables());
    // Generic rows spell their key "Id", unlike the "id" of the typed tables, and the price is
    // text on purpose for the GetInt check below.
    AddAsset("ConfigShopOffer", "text",
             R"({"dataList":[{"Id":7,"name":"Starter","price":"250","tags":[1,2]},
                                     {"Id":8,"name":"Bundle"}]})");
    Start();
    DataManager& data = DataManager::Instance();
    // Has to come before the load starts, because the total is counted there: nine typed tables
    // and this one make ten.
    data.AddContainer(std::make_shared<Core::CommonContainer>("ConfigShopOffer"));
    LoadAll();
    EXPECT_EQ(log_->Count("BaseDataContainer count=10"), 1);
    EXPECT_EQ(data.Cur(), 10);

    auto offers = data.GetContainer("ConfigShopOffer");
    ASSERT_NE(offers, nullptr);
    auto starter = offers->GetDataBean(7);
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->GetString("name"), "Starter");
    // The cell holds the text "250"; GetInt converts it.
    EXPECT_EQ(starter->GetInt("price"), 250);
    EXPECT_EQ(starter->GetObj<std::vector<int>>("tags"), (std::vector<int>{1, 2}));
    EXPECT_EQ(starter->GetString("missing"), std::nullopt);
    // A cell of the wrong type gives nullopt just as a missing one does, so a caller cannot tell
    // the two apart.
    EXPECT_EQ(starter->GetObj<std::vector<int>>("name"), std::nullopt);
    EXPECT_EQ(offers->GetById(8)->GetString("name"), "Bundle");

    log_->Clear();
    EXPECT_EQ(offers->GetDataBean(9, true), nullptr);
    EXPECT_EQ(log_->Count("CommonContainernon-existent Bean ,Id=9"), 1);
    // The generic container logs a missing row as a warning, where a typed one logs an error.
    EXPECT_EQ(log_->Lines().at(0).severity, nk::LogSeverity::Warning);

    // An unknown name gives null here, whereas asking by container type gives an empty container
    // even before a load.
    EXPECT_EQ(data.GetContainer("NoSuchTable"), nullptr);
    EXPECT_EQ(data.GetContainer("ConfigSkinContainer"), nullptr);  // typed, not generic
}

}  // namespace
}  // namespace nktest
