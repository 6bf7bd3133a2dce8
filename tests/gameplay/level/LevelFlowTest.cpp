// The level flow, the player role and the map controller on a small level set, with the
// real engine loop, physics and resource manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "assets/ResManager.h"
#include "config/GlobalContainer.h"
#include "core/EventManager.h"
#include "gameplay/level/LevelFixture.h"
#include "gameplay/player/MoneyController.h"
#include "online/AppFlyersManager.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/MapTables.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

// Runs the level flow with the profile fixed to group A, so the payouts expected below are the
// plain numbers given to Maps(), 40 for map 101 rather than group B's 41.
class LevelFlowTest : public test::LevelFixture {
protected:
    LevelFlowTest() { user().abType = static_cast<int>(ABType::A); }
    ~LevelFlowTest() override { AppFlyersManager::ResetForTests(); }
    // Reads the number of interstitials from the log, which keeps growing during a test, so the
    // result is a running total and not the count since the last call.
    int Interstitials() const { return log.Count("event af_ad_interstitial is dropped"); }
};

// Traces the money through one level: each node's pay plus its collected coins goes into the
// profile's bank, and the last node moves the bank into the currency.
TEST_F(LevelFlowTest, NodesBankTheirMoneyAndTheLastNodePaysItAllAtTheRate) {
    user().Level = 2;
    user().Node = 1;
    level().AddMoney(7);
    level().AddScore(3);
    EXPECT_EQ(level().GetLevelGotMoney(), 40 + 7);
    // The rate of 3 is passed on purpose at a node that is not the last: the bank gets 40 + 7 =
    // 47, not three times that.
    level().LevelClearing(3);
    EXPECT_EQ(user().TempMoney, 47) << "a node before the last is banked at rate 1";
    EXPECT_EQ(user().TempScore, 103);
    EXPECT_EQ(user().Currency.Get(CurrencyType::Money), 0);
    EXPECT_EQ(level().curMoney, 0);

    // The test jumps from node 1 to node 3, so the bank holds node 1's 47 alone and node 2's 50
    // appears nowhere in the sums.
    user().Node = 3;
    level().AddMoney(5);
    level().AddScore(2);
    EXPECT_EQ(level().GetLevelGotMoney(), 60 + 5 + 47) << "the last node's got money has the bank";
    EXPECT_EQ(level().GetLevelGotScore(), 150 + 2 + 103);
    level().LevelClearing(3);
    // The rate applies to the bank as well as to the last node's own pay: 3 * (60 + 5 + 47) = 336.
    EXPECT_EQ(user().Currency.Get(CurrencyType::Money), 3 * (60 + 5 + 47));
    EXPECT_EQ(user().Currency.Get(CurrencyType::Score), 150 + 2 + 103)
        << "score is never multiplied";
    EXPECT_EQ(user().TempMoney, 0);
    EXPECT_EQ(user().TempScore, 0);

    // Bank and collected coins are both zero here, so the 41 is map 101's pay from table B on its
    // own.
    user().abType = static_cast<int>(ABType::B);
    user().Node = 1;
    EXPECT_EQ(level().GetLevelGotMoney(), 41) << "group B reads its own map table";
}

TEST_F(LevelFlowTest, TheLastConfiguredLevelLeadsIntoRandomLevelsDrawnFromThePool) {
    // A pool with a single entry makes the random draw predictable: it can only be level 2.
    Tuning([](Global& g) { g.random_map = {2}; });
    user().Level = 3;
    user().Node = 1;
    level().GoToNextLevel(false);
    EXPECT_EQ(user().RandomLevel, 2);
    EXPECT_EQ(user().RandomNode, 1);
    EXPECT_EQ(user().RandomCount, 1);
    EXPECT_EQ(user().Level, 3) << "the configured position stays where it was";
    EXPECT_EQ(user().Node, 1);
    EXPECT_TRUE(level().IsUseRandomLevel());
    int count = 0;
    // The node count follows the random level. Level 2 has three nodes, while the configured level
    // 3, still in the profile, would give 1.
    EXPECT_TRUE(level().TryGetCurLevelTotalNode(count));
    EXPECT_EQ(count, 3);

    // These two calls walk from node 1 to node 3 of the same random level, so RandomCount stays at
    // 1. The next call leaves the last node and draws again.
    level().GoToNextLevel(false);
    level().GoToNextLevel(false);
    EXPECT_EQ(user().RandomNode, 3);
    EXPECT_EQ(user().RandomCount, 1);
    level().GoToNextLevel(false);
    EXPECT_EQ(user().RandomLevel, 2);
    EXPECT_EQ(user().RandomNode, 1);
    EXPECT_EQ(user().RandomCount, 2) << "finishing a random level draws the next one";
}

// Follows curAdIndex, which goes up by one per level change and returns to 0 when an ad is due.
TEST_F(LevelFlowTest, InterstitialsComeEveryThirdLevelChangeAndNodeChangesDoNotCount) {
    engine.scene().CreateObject("AppFlyers")->AddComponent<AppFlyersManager>();
    Tuning([](Global& g) {
        g.intersitial_ad_interval = 3;
        // The pool's level 1 has one node, so every step in random mode is a level change and
        // counts toward the next ad.
        g.random_map = {1};
    });
    user().Level = 1;
    user().Node = 1;
    // The index goes to 1 on reaching level 2, stays there for the node change, and becomes 2 with
    // the skip. Entering the random level is the third change, which shows the ad and sets the
    // index back to 0.
    level().GoToNextLevel(false);  // to level 2
    level().GoToNextLevel(false);  // node 2 of level 2: no level change
    level().GoToNextLevel(true);   // skipped to level 3
    EXPECT_EQ(Interstitials(), 0);
    EXPECT_EQ(level().curAdIndex, 2);
    level().GoToNextLevel(false);  // random level 1
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(level().curAdIndex, 0);
    // Two more random levels bring the index to 2 without an ad, and the third one after them
    // shows the second.
    level().GoToNextLevel(false);
    level().GoToNextLevel(false);
    EXPECT_EQ(Interstitials(), 1);
    level().GoToNextLevel(false);
    EXPECT_EQ(Interstitials(), 2);
}

TEST_F(LevelFlowTest, ALoadReportsTheMapThenThePlayerOnItsStartPoint) {
    EXPECT_EQ(level().GetStartPoint(), nk::Vec3::Zero()) << "no map yet";
    std::vector<nk::GameObject*> targets;
    // The listener runs while the load is still under way, so it catches the moment at which the
    // player object exists but the role module does not yet give out its controller.
    EventManager::Instance().AddListener(
        EventType::ChangeCameraTarget, Listener::Of(this, "camera", [&](const std::any& p) {
            // The payload has to be exactly this Ref type: any_cast by value throws on any other,
            // even a plain pointer to the same object.
            targets.push_back(std::any_cast<nk::Ref<nk::GameObject>>(p).get());
            EXPECT_EQ(player(), nullptr) << "the camera hears of the player before it is set up";
        }));
    std::vector<LevelLoadStatus> statuses;
    level().LoadLevel(1, 1, false, [&](LevelLoadStatus s) { statuses.push_back(s); });
    Frames(5);
    EXPECT_EQ(statuses, (std::vector<LevelLoadStatus>{LevelLoadStatus::MapLoaded,
                                                      LevelLoadStatus::PlayerLoaded}));
    ASSERT_NE(role().GetPlayer(), nullptr);
    EXPECT_EQ(targets, (std::vector<nk::GameObject*>{role().GetPlayer()}));
    EXPECT_EQ(level().GetStartPoint(), (nk::Vec3{0, 0, -3}));
    EXPECT_EQ(role().GetPlayer()->transform().position(), (nk::Vec3{0, 0, -3}));
    EXPECT_EQ(user().Health, player()->health) << "a new profile's health 0 is refilled";

    // A respawn where the player stands (a skin change), then on the start point (a revive).
    role().GetPlayer()->transform().SetPosition({2, 0, 1});
    user().Health = 4;
    // With both flags false the new player takes over the old one's position and the profile's
    // health of 4. With both true, below, it stands on the start point with health 10.
    role().InitPlayer(false, false);
    Frames(2);
    EXPECT_EQ(role().GetPlayer()->transform().position(), (nk::Vec3{2, 0, 1}));
    EXPECT_EQ(user().Health, 4);
    role().InitPlayer(true, true);
    Frames(2);
    EXPECT_EQ(role().GetPlayer()->transform().position(), (nk::Vec3{0, 0, -3}));
    EXPECT_EQ(user().Health, 10);

    // Level 9 has no row and level 2 has three nodes, so both requests are refused and their
    // callbacks add nothing to the two statuses of the first load.
    level().LoadLevel(9, 1, false, [&](LevelLoadStatus s) { statuses.push_back(s); });
    level().LoadLevel(2, 4, false, [&](LevelLoadStatus s) { statuses.push_back(s); });
    Frames(3);
    EXPECT_EQ(statuses.size(), 2u) << "a level without a row or a node past its end loads nothing";
}

// The second load starts while the first map is still on its way, so the first one has to be
// dropped when it arrives.
TEST_F(LevelFlowTest, TwoLevelChangesBeforeAMapArrivesLeaveOnlyTheNewestMap) {
    std::vector<LevelLoadStatus> statuses;
    level().LoadLevel(1, 1, false);
    level().LoadLevel(2, 1, false, [&](LevelLoadStatus s) { statuses.push_back(s); });
    Frames(5);
    // Counts map controllers among the scene's root objects. A late first map that was kept beside
    // the new one would make this 2, which GetCurMapController alone would not reveal.
    int maps = 0;
    for (nk::Transform* root : engine.scene().rootTransforms())
        if (root->gameObject().GetComponent<MapController>()) ++maps;
    EXPECT_EQ(maps, 1);
    ASSERT_NE(level().GetCurMapController(), nullptr);
    ASSERT_NE(level().GetCurMapController()->levelConfig, nullptr);
    EXPECT_EQ(level().GetCurMapController()->levelConfig->id, 2);
    EXPECT_EQ(statuses.size(), 2u);
}

// A skip passes over the remaining nodes: from node 2 of 3 it leads to level 3, node 1, and the
// health of 3 is filled up to 10.
TEST_F(LevelFlowTest, SkippingMidLevelStartsTheNextLevelWithFullHealth) {
    user().Level = 2;
    user().Node = 2;
    user().Health = 3;
    level().GoToNextLevel(true);
    Frames(5);
    EXPECT_EQ(user().Level, 3);
    EXPECT_EQ(user().Node, 1);
    EXPECT_EQ(user().Health, 10);
}

// The fixture's last configured level is 3; level 4 of four nodes comes after it here.
TEST_F(LevelFlowTest, ASkipFromAnyNodeOfTheLastConfiguredLevelGoesOnIntoARandomLevel) {
    // Level 4 now takes level 3's place as the last configured one. Its four nodes let the loop
    // below skip from the first, from the middle and from the last.
    Levels({{4, {101, 102, 103, 101}, false}});
    Tuning([](Global& g) { g.random_map = {2}; });
    for (int node : {1, 2, 3, 4}) {
        SCOPED_TRACE(node);
        user().Level = 4;
        user().Node = node;
        // Random level 0 stands for not being in random mode, so each pass starts from the
        // configured level again and not from the previous pass's random one.
        user().RandomLevel = 0;
        user().RandomNode = 0;
        user().RandomCount = 0;
        user().Health = 0;
        level().GoToNextLevel(true);
        Frames(5);
        EXPECT_EQ(user().RandomLevel, 2);
        EXPECT_EQ(user().RandomNode, 1);
        EXPECT_EQ(user().RandomCount, 1);
        EXPECT_EQ(user().Level, 4);
        EXPECT_EQ(user().Node, 4) << "as finishing the level leaves it";
        EXPECT_EQ(user().Health, 10);
        ASSERT_NE(map(), nullptr);
        // The loaded map belongs to the random level 2 although the profile's Level still says 4.
        // The two positions are kept side by side.
        EXPECT_EQ(map()->levelConfig->id, 2);
        EXPECT_EQ(map()->node, 1);
    }
    // Random levels go on while no configured level follows; one added later takes over.
    user().Node = 1;  // as a restart of an older build left it
    // Level 4, node 1 is not the end of that level, yet the step goes to random node 2: while a
    // random level is set, the step moves the random position.
    level().GoToNextLevel(false);
    EXPECT_EQ(user().RandomLevel, 2);
    EXPECT_EQ(user().RandomNode, 2);
    // With a row for level 5 the skip leaves random mode and takes the new configured level, and
    // the random level goes back to 0.
    Levels({{5, {101}, false}});
    level().GoToNextLevel(true);
    EXPECT_EQ(user().Level, 5);
    EXPECT_EQ(user().RandomLevel, 0);
}

TEST_F(LevelFlowTest, ASavedLevelBeyondTheTablesResumesInARandomLevel) {
    Tuning([](Global& g) { g.random_map = {2}; });
    // A generated level past a gap in the ids: the configured levels still end at 3.
    Levels({{1001, {102}, false}});
    // The first four cases have a position that cannot be resumed. They are put on level 3, node 1
    // and enter random level 2 at node 1. The last two can be loaded as they are and must come out
    // unchanged.
    const struct {
        const char* what;
        int level, node, randomLevel, randomNode;
        int wantLevel, wantNode, wantRandomLevel, wantRandomNode, wantRandomCount;
    } cases[] = {
        {"a level past the last", 4, 1, 0, 0, 3, 1, 2, 1, 1},
        {"far past it", 1000, 2, 0, 0, 3, 1, 2, 1, 1},
        {"a generated level as the configured one", 1001, 1, 0, 0, 3, 1, 2, 1, 1},
        {"a random level without a row", 3, 1, 9, 2, 3, 1, 2, 1, 1},
        {"a configured level, left alone", 2, 2, 0, 0, 2, 2, 0, 0, 0},
        {"a random level, left alone", 3, 1, 2, 3, 3, 1, 2, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user().Level = c.level;
        user().Node = c.node;
        user().RandomLevel = c.randomLevel;
        user().RandomNode = c.randomNode;
        // Starting from 0 makes RandomCount show whether the resume drew a level: 1 when the
        // position was moved, 0 when it was left alone.
        user().RandomCount = 0;
        user().Health = 4;
        bool loaded = false;
        level().ResumeLevel(
            [&](LevelLoadStatus s) { loaded = s == LevelLoadStatus::PlayerLoaded; });
        Frames(5);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(user().Level, c.wantLevel);
        EXPECT_EQ(user().Node, c.wantNode);
        EXPECT_EQ(user().RandomLevel, c.wantRandomLevel);
        EXPECT_EQ(user().RandomNode, c.wantRandomNode);
        EXPECT_EQ(user().RandomCount, c.wantRandomCount);
        const bool moved = c.wantRandomCount > 0;
        EXPECT_EQ(user().Health, moved ? 10 : 4) << "a new level begins with full health";
        ASSERT_NE(map(), nullptr);
        // Random level 2 is expected both when the resume moved there and when the profile was
        // already in it. Otherwise the map must belong to the configured level of the case.
        EXPECT_EQ(map()->levelConfig->id, (moved || c.randomLevel > 0) ? 2 : c.level);
    }
}

TEST_F(LevelFlowTest, ARestartPlaysTheLevelThePlayerIsOnFromTheMoneyAndScoreItBeganWith) {
    // Level 2 begins with 30 banked by the level skipped before it.
    user().Level = 1;
    user().Node = 1;
    user().TempMoney = 30;
    // The skip keeps the 30 in the bank, and the level module takes that as the amount level 2
    // began with.
    level().GoToNextLevel(true);
    level().AddMoney(7);
    // Clearing comes before the step to the next node: it banks this node's 40 + 7 on top of the
    // 30, giving 77, while the position still says node 1.
    level().LevelClearing(1);
    EXPECT_EQ(user().TempMoney, 30 + 40 + 7);
    level().GoToNextLevel(false);
    level().AddMoney(5);
    level().AddScore(9);
    // Back to node 1 with 30 in the bank. The 47 earned there is taken out again, because the node
    // is about to be played and paid a second time.
    level().BackToLevelStart();
    Frames(5);
    EXPECT_EQ(user().Node, 1);
    EXPECT_EQ(user().TempMoney, 30) << "node 1's payout is not banked twice";
    EXPECT_EQ(user().TempScore, 0);
    EXPECT_EQ(level().curMoney, 0) << "the failed attempt's coins do not count";
    EXPECT_EQ(level().curScore, 0);
    EXPECT_EQ(map()->node, 1);

    // A run that starts later in a level keeps none of the bank through a restart.
    user().Node = 2;
    user().TempMoney = 47;
    // Resuming at node 2 gives no knowledge of what the bank held when the level began, so a later
    // restart sets it to 0 and not back to 47.
    level().ResumeLevel();
    Frames(5);
    level().BackToLevelStart();
    EXPECT_EQ(user().TempMoney, 0);

    // In random mode the random level starts again; the configured position stays.
    Levels({{4, {101, 102, 103, 101}, false}});
    user().Level = 4;
    user().Node = 4;
    user().RandomLevel = 2;
    user().RandomNode = 3;
    // The position restarted is random level 2, so RandomNode goes from 3 to 1 while Level 4 and
    // Node 4 are left as they are.
    level().BackToLevelStart();
    Frames(5);
    EXPECT_EQ(user().RandomNode, 1);
    EXPECT_EQ(user().Node, 4);
    EXPECT_EQ(map()->levelConfig->id, 2);
    EXPECT_EQ(map()->node, 1);
    level().GoToNextLevel(false);
    EXPECT_EQ(user().RandomLevel, 2) << "the next node stays in random mode";
    EXPECT_EQ(user().RandomNode, 2);
}

// Each new level reached is kept as the furthest; a replay of an earlier one starts on its
// first node with full health and never lowers it, and a level not reached cannot be picked.
TEST_F(LevelFlowTest, TheLevelSelectReplaysAReachedLevelFromItsFirstNodeAndKeepsTheFurthest) {
    EXPECT_EQ(level().ReachedLevels(), (std::vector<int>{1})) << "a new profile";
    // The first step finishes the one-node level 1, the second moves from node 1 to node 2 of
    // level 2.
    level().GoToNextLevel(false);
    level().GoToNextLevel(false);  // level 2, node 2
    Frames(5);
    EXPECT_EQ(user().MaxLevel, 2);
    EXPECT_EQ(level().ReachedLevels(), (std::vector<int>{1, 2}));
    // A refused pick returns false and leaves the profile's position alone.
    EXPECT_FALSE(level().PlayLevel(3)) << "not reached yet";
    EXPECT_EQ(user().Level, 2);

    user().TempMoney = 40;
    user().Health = 1;
    ASSERT_TRUE(level().PlayLevel(1));
    Frames(5);
    EXPECT_EQ(user().Level, 1);
    EXPECT_EQ(user().Node, 1);
    EXPECT_EQ(map()->levelConfig->id, 1);
    EXPECT_EQ(map()->node, 1);
    EXPECT_EQ(user().TempMoney, 0) << "the left level's bank goes with it";
    EXPECT_EQ(player()->GetHpRate(), 1.f);
    EXPECT_EQ(user().MaxLevel, 2) << "the furthest stays";
    EXPECT_EQ(level().ReachedLevels(), (std::vector<int>{1, 2}));
    // Finishing the replayed level 1 leads to level 2, which was reached before, so the furthest
    // level does not move.
    level().GoToNextLevel(false);
    EXPECT_EQ(user().Level, 2);
    EXPECT_EQ(user().MaxLevel, 2);

    // From random levels a pick goes back to the configured ones; a save from before the
    // furthest level counts its own as reached.
    user().MaxLevel = 1;
    user().Level = 3;
    user().Node = 1;
    user().RandomLevel = 2;
    user().RandomNode = 3;
    EXPECT_EQ(level().ReachedLevels(), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(level().PlayLevel(2));
    Frames(5);
    EXPECT_EQ(user().RandomLevel, 0);
    EXPECT_EQ(user().MaxLevel, 3);
    EXPECT_EQ(map()->levelConfig->id, 2);
    EXPECT_EQ(map()->node, 1);
}

// Sums and products of pay, bank and rate have to stop at the largest int, because a wrapped value
// would turn the player's money negative.
TEST_F(LevelFlowTest, SettlementStopsAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        const char* what;
        int node;  // of level 2's three
        int tempMoney, tempScore, rate;
        int money, score, bankedMoney, bankedScore;
    } cases[] = {
        {"a full money bank paid", 3, kMax, 0, 1, kMax, 150, 0, 0},
        {"a full score bank paid", 3, 0, kMax, 1, 60, kMax, 0, 0},
        {"a rate at the top", 3, 0, 0, kMax, kMax, 150, 0, 0},
        {"a full bank banked again", 1, kMax, kMax, 1, 0, 0, kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Payouts add to the currency, so it is cleared before each case to keep the expected
        // amounts independent of the previous one.
        user().Currency.Set(CurrencyType::Money, 0);
        user().Currency.Set(CurrencyType::Score, 0);
        user().Level = 2;
        user().Node = c.node;
        user().TempMoney = c.tempMoney;
        user().TempScore = c.tempScore;
        // Reading the pay ahead of clearing checks the sum itself: an overflow in it would
        // typically show as a negative number.
        EXPECT_GE(level().GetLevelGotMoney(), 0);
        EXPECT_GE(level().GetLevelGotScore(), 0);
        level().LevelClearing(c.rate);
        EXPECT_EQ(user().Currency.Get(CurrencyType::Money), c.money);
        EXPECT_EQ(user().Currency.Get(CurrencyType::Score), c.score);
        EXPECT_EQ(user().TempMoney, c.bankedMoney);
        EXPECT_EQ(user().TempScore, c.bankedScore);
    }
    level().AddMoney(kMax);
    level().AddMoney(kMax);
    level().AddScore(kMax);
    level().AddScore(1);
    EXPECT_EQ(level().curMoney, kMax);
    EXPECT_EQ(level().curScore, kMax);
}

TEST_F(LevelFlowTest, CoinsLeftOnTheFloorAreGoneWhenTheNextNodeOrARestartLoads) {
    // Counts active root objects that are coins. Inactive ones are left out, since a coin handed
    // back to the pool still exists.
    const auto floorCoins = [this] {
        int n = 0;
        for (nk::Transform* root : engine.scene().rootTransforms())
            if (root->gameObject().activeSelf() &&
                root->gameObject().GetComponent<MoneyController>())
                ++n;
        return n;
    };
    user().Level = 2;
    user().Node = 1;
    LoadCurrent();
    // The unary plus turns each captureless lambda into a plain function pointer. Two lambdas have
    // different types, and without it the braced list would have no common type to deduce.
    for (auto step : {+[](LevelModule& l) { l.GoToNextLevel(false); },
                      +[](LevelModule& l) { l.BackToLevelStart(); }}) {
        for (int i = 0; i < 3; ++i)
            ResManager::Instance->InstantiateTemplateAsync("scene_money", nullptr);
        Frames(3);
        ASSERT_EQ(floorCoins(), 3);
        step(level());
        Frames(5);
        EXPECT_EQ(floorCoins(), 0);
    }
    // After two rounds of three coins the pool has objects to hand out. One request must make
    // exactly one coin active and not bring the others back with it.
    ResManager::Instance->InstantiateTemplateAsync("scene_money", nullptr);
    Frames(1);
    EXPECT_EQ(floorCoins(), 1) << "the coins went to the pool, which hands them out again";
}

// The shipped level and map tables and tuning, every map played as the fixture's map.
class ShippedLevelsTest : public LevelFlowTest {
protected:
    // The base class has already filled these containers with its small rows, and the shipped
    // tables are loaded over them here. The two UseMapTemplate calls have to come last, because
    // the shipped rows name their own templates and are pointed at the fixture's map.
    ShippedLevelsTest() {
        DataManager& data = DataManager::Instance();
        Shipped(*data.GetContainer<ConfigLevelContainer>());
        Shipped(*data.GetContainer<ConfigMapAContainer>());
        Shipped(*data.GetContainer<ConfigMapBContainer>());
        Shipped(*data.GetContainer<ConfigMapRendererAContainer>());
        Shipped(*data.GetContainer<ConfigMapRendererBContainer>());
        Shipped(*data.GetContainer<GlobalContainer>());
        nktest::UseMapTemplate(*data.GetContainer<ConfigMapAContainer>(), "TestMap");
        nktest::UseMapTemplate(*data.GetContainer<ConfigMapBContainer>(), "TestMap");
    }
    // Reads the table's JSON from the source tree, under the name the table gives itself, and
    // hands it to OnFinish as a text asset, so the table parses it with its own code.
    template <class Table>
    static void Shipped(Table& table) {
        const std::string name = table.GetConfigName();
        std::ifstream in(std::filesystem::path(NK_SOURCE_DIR) / "content/tables" /
                         (name + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        table.OnFinish(std::make_shared<const nk::TextAsset>(nk::TextAsset{name, text.str()}));
    }
    // The profile's position names a level and node of the tables, and that node's map is the
    // one loaded, with the player on it.
    void ExpectOnItsMap() {
        // In random mode the random pair of fields is the position, otherwise Level and Node are.
        const bool random = level().IsUseRandomLevel();
        const int at = random ? user().RandomLevel : user().Level;
        const int node = random ? user().RandomNode : user().Node;
        std::shared_ptr<const ConfigLevelBean> row = LevelModule::GetLevelRow(at);
        ASSERT_NE(row, nullptr) << "level " << at;
        // Node numbers start at 1 and index node_ids as node - 1, so both bounds are asserted
        // before the lookup below. A failed ASSERT returns from this helper alone, which is why
        // the caller looks at HasFatalFailure.
        ASSERT_GE(node, 1);
        ASSERT_LE(node, static_cast<int>(row->node_ids.size()));
        ASSERT_NE(map(), nullptr);
        EXPECT_EQ(map()->levelConfig->id, at);
        EXPECT_EQ(map()->node, node);
        EXPECT_EQ(map()->mapConfigId, row->node_ids[node - 1]);
        EXPECT_NE(role().GetPlayer(), nullptr);
    }
};

// A fresh profile played through the ten configured levels into the random ones by successes,
// restarts and skips, the last configured level left by a skip from its second node. After
// each step the position has a map and stands on it, and a later start from it (the loading
// panel's load) loads that map again.
TEST_F(ShippedLevelsTest, AFreshProfileBySkipRestartAndSuccessAlwaysStandsOnALoadedMap) {
    const int last = LevelModule::LastConfiguredLevel();
    // The walk leaves the last level from node 2. With at least three nodes that is a skip from
    // the middle and not the ordinary end of the level.
    ASSERT_EQ(last, 40);
    ASSERT_GE(LevelModule::GetLevelRow(last)->node_ids.size(), 3u);
    enum class Act { Success, Restart, Skip };
    // The pattern of five steps repeats: three successes, one restart and one skip, so progress
    // outweighs the restarts.
    const Act cycle[] = {Act::Success, Act::Restart, Act::Success, Act::Success, Act::Skip};
    int inRandom[3] = {};
    bool leftLastBySkip = false;
    LoadCurrent();
    // The loop ends at eight random draws. The 200 steps are a limit against a flow that stops
    // advancing, which the RandomCount check after the loop would then report.
    for (int step = 0; step < 200 && user().RandomCount < 8; ++step) {
        SCOPED_TRACE(step);
        const bool random = level().IsUseRandomLevel();
        Act act = cycle[step % 5];
        // On the last configured level the pattern is set aside: success from node 1, then a skip
        // from node 2. This also keeps a restart from sending the walk back there.
        if (!random && user().Level == last) {
            act = user().Node < 2 ? Act::Success : Act::Skip;
            leftLastBySkip = act == Act::Skip;
        }
        // A success banks or pays the node before moving on, a skip moves on without clearing, and
        // a restart does neither.
        if (act == Act::Success) level().LevelClearing(1);
        if (act == Act::Restart)
            level().BackToLevelStart();
        else
            level().GoToNextLevel(act == Act::Skip);
        // The mode was sampled before the step, so the step that enters random mode is not counted
        // as one made in it.
        if (random) ++inRandom[static_cast<int>(act)];
        Frames(3);
        ExpectOnItsMap();
        // Resuming must lead to the same position and map again. A step that saved a position
        // without a map would show here, when the resume moved it elsewhere.
        level().ResumeLevel();
        Frames(3);
        ExpectOnItsMap();
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(leftLastBySkip);
    EXPECT_EQ(user().RandomCount, 8);
    for (int n : inRandom) EXPECT_GT(n, 0) << "every path is taken in random mode too";
}

// The price is the base plus the step for each skin owned beyond the first: with three owned it is
// 1000 + 2 * 500 = 2000. With as many owned as the table lists, five, it is -1.
TEST_F(LevelFlowTest, SkinPricesGrowPerOwnedSkinAndEndWhenAllAreOwned) {
    Tuning([](Global& g) {
        g.skin_base_price = 1000;
        g.skin_upper_price = 500;
    });
    const struct {
        std::vector<int> owned;
        int price;
        bool all;
    } cases[] = {{{1}, 1000, false},
                 {{1, 2}, 1500, false},
                 {{1, 2, 3}, 2000, false},
                 {{1, 2, 3, 4, 5}, -1, true},
                 {{1, 2, 3, 4, 99}, -1, true}};  // counts only: an unknown id counts too
    for (const auto& c : cases) {
        user().unlockSkins = c.owned;
        EXPECT_EQ(role().GetSkinPrice(), c.price) << c.owned.size();
        EXPECT_EQ(role().IsAllSkinUnlock(), c.all) << c.owned.size();
    }
    user().skin = 1;
    user().unlockSkins = {1, 2, 3, 4};
    // With a single locked skin left the pick is certain to be 5. The call adds it to the owned
    // list and returns its row, and a further call returns null and adds nothing.
    std::shared_ptr<const ConfigSkinBean> got = role().UnlockSkin();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->id, 5) << "the only locked skin";
    EXPECT_EQ(user().unlockSkins, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(user().skin, 1) << "choosing it is the caller's step";
    EXPECT_EQ(role().UnlockSkin(), nullptr);
    EXPECT_EQ(user().unlockSkins.size(), 5u);
}

// Plays a loaded map through its end conditions. The profile's group is left as it is unless a
// test sets it, since AddMap points both map tables at the same template.
class MapControllerTest : public test::LevelFixture {
protected:
    // Starts the map and throws away the panel calls recorded so far, so that later checks see
    // just those the test itself causes.
    void Play() {
        map()->SetIsPlaying(true);
        TakeCalls();
    }
    // Takes the test enemy's single health point and then calls Death() directly. The pair counts
    // as one kill: two enemies treated this way give a kill count of 2.
    void Kill(EnemyBase& enemy) {
        enemy.Hurt(1, false);
        enemy.Death();
    }
};

TEST_F(MapControllerTest, AKillTargetOpensTheGateAndOnlyThenThePortalEndsTheNode) {
    // Both placed enemies are needed to reach the target of 2, so the node can be checked at one
    // kill as well as at the full count.
    AddMap({{3, 0, 3}, {-3, 0, 3}}, R"({"endAmount": 2})");
    user().Level = 2;
    user().Node = 1;
    LoadCurrent();
    Play();
    ASSERT_TRUE(map()->gateCollider);
    EXPECT_TRUE(map()->gateCollider->enabled());
    EXPECT_EQ(map()->GetAllLiveEnemyList().size(), 2u);

    Kill(*Enemy(0));
    Frames(2);
    // The portal event is sent by hand, without walking the player there. At one kill of two it
    // must change nothing: the map plays on, the gate stays solid and no panel opens.
    EventManager::Instance().Dispatch(EventType::EnterEndPortal);
    Frames(2);
    EXPECT_TRUE(map()->isPlaying) << "the portal is refused before the end condition holds";
    EXPECT_TRUE(map()->gateCollider->enabled());
    EXPECT_EQ(PanelCalls(), Names{});

    Kill(*Enemy(1));
    EXPECT_EQ(map()->GetKillEnemy(), 2);
    EXPECT_EQ(map()->GetDeathList().size(), 2u);
    EXPECT_TRUE(map()->GetAllLiveEnemyList().empty());
    // The kill itself only raises the count. The test gives the controller a frame to notice that
    // the target is met and open the gate.
    Frames(1);
    EXPECT_TRUE(map()->isOpenGate);
    // The collider goes off as soon as the gate opens, so the way is free while the clip is still
    // playing.
    EXPECT_FALSE(map()->gateCollider->enabled());
    EXPECT_TRUE(map()->gateAnimation->isPlaying());

    EventManager::Instance().Dispatch(EventType::EnterEndPortal);
    Frames(3);
    EXPECT_FALSE(map()->isPlaying);
    EXPECT_EQ(PanelCalls(), Names{"InterludePanel.OnOpen(-)"}) << "node 1 of 3 has a next node";
}

// A level may play one map more than once. The node being played is the player's position in
// the level, not the map's first place in it: the second of two Map 101s ends the level.
TEST_F(MapControllerTest, ALevelThatRepeatsAMapEndsOnItsLastNodeNotOnTheMapsFirstPlace) {
    // Both nodes are map 101. Looking the node up by map id would find the first place each time,
    // report a next node at node 2 as well and open the interlude again.
    Levels({{4, {101, 101}, false}});
    user().Level = 4;
    for (int node : {1, 2}) {
        SCOPED_TRACE(node);
        user().Node = node;
        LoadCurrent();
        Play();
        EventManager::Instance().Dispatch(EventType::EnterEndPortal);
        Frames(5);
        EXPECT_EQ(map()->IsNextNodeLevel(), node == 1);
        EXPECT_EQ(PanelCalls(),
                  Names{node == 1 ? "InterludePanel.OnOpen(-)" : "SuccessPanel.OnOpen(-)"});
        // The panel is closed and its calls are discarded, so the second pass starts with an empty
        // record.
        ui->ClosePanel(node == 1 ? "InterludePanel" : "SuccessPanel");
        Frames(2);
        TakeCalls();
    }
}

TEST_F(MapControllerTest, WavesSpawnAtTheIntervalUpToTheLivingCapAndCountTheirKills) {
    Tuning([](Global& g) { g.reward_enemy = "TestEnemy"; });
    // The kill target of 5 is not reached by this test's single kill, so the node stays in play
    // and the waves can run to their limit.
    AddMap({}, R"({"maxRefreshCount": 3, "refreshInterval": 10, "maxEnemyAmount": 4,
                   "perRefreshAmount": 3, "endAmount": 5})");
    LoadCurrent();
    Play();
    Frames(3);
    EXPECT_EQ(map()->curRefreshEnemyList.size(), 3u) << "the first wave in the first frame";
    RunFor(9.5f);
    EXPECT_EQ(map()->curRefreshEnemyList.size(), 3u);
    // The second wave falls due at 10 seconds, between the two checks. It would bring three
    // enemies, but three are alive and the cap is 4, so one is added.
    RunFor(1);
    EXPECT_EQ(map()->curRefreshEnemyList.size(), 4u) << "the second wave fills up to the cap";
    EXPECT_EQ(map()->curRefreshCount, 2);

    nk::GameObject* wave = map()->curRefreshEnemyList.front().get();
    const nk::Vec3 at = wave->transform().position();
    EXPECT_TRUE(at == (nk::Vec3{5, 0, 5}) || at == (nk::Vec3{-5, 0, 5}));
    // The pointer stays usable after the kill, because a wave enemy is deactivated for reuse and
    // not destroyed.
    Kill(*wave->GetComponent<EnemyBase>());
    EXPECT_EQ(map()->GetKillEnemy(), 1);
    EXPECT_EQ(map()->GetTotalEnemy(), 0) << "wave enemies are not placed enemies";
    EXPECT_FALSE(wave->activeSelf()) << "a dead wave enemy goes back to the pool";
    EXPECT_EQ(map()->curRefreshEnemyList.size(), 3u);

    // The third wave again fills the one free place, from 3 back to 4. The 20 seconds after it
    // cover two more intervals, in which a fourth wave would have come.
    RunFor(10);
    EXPECT_EQ(map()->curRefreshCount, 3);
    EXPECT_EQ(map()->curRefreshEnemyList.size(), 4u);
    RunFor(20);
    EXPECT_EQ(map()->curRefreshCount, 3) << "three waves, then no more";
    EXPECT_EQ(map()->curRefreshEnemyList.size(), 4u);
}

TEST_F(MapControllerTest, TheLastNodeOpensTheSuccessPanelAtOnceOrThreeSecondsLaterWhenRewarded) {
    // Both levels have a single node, so the portal ends the level at once. They differ in the
    // rewarded flag, which level 3 has.
    for (int rewardedLevel : {1, 3}) {
        SCOPED_TRACE(rewardedLevel);
        user().Level = rewardedLevel;
        user().Node = 1;
        LoadCurrent();
        Play();
        EventManager::Instance().Dispatch(EventType::EnterEndPortal);
        Frames(5);  // a panel's first opening loads its template
        if (rewardedLevel == 3) {
            EXPECT_EQ(PanelCalls(), Names{});
            // The five frames above and these 168 make about 2.9 seconds, still short of 3. The
            // next 24 frames take it to about 3.3.
            RunFor(2.8f);
            EXPECT_EQ(PanelCalls(), Names{});
            RunFor(0.4f);
        }
        EXPECT_EQ(PanelCalls(), Names{"SuccessPanel.OnOpen(-)"});
        ui->ClosePanel("SuccessPanel");
        Frames(2);
        TakeCalls();
    }
}

// A timer ends its node when it runs out, whether the node also has a kill target or not:
// the controller raises the end itself, and the player stopping at it must lead somewhere.
TEST_F(MapControllerTest, ATimerNodeEndsItselfWhenTheTimerRunsOutKillTargetOrNot) {
    const struct {
        const char* what;
        const char* fields;
        std::vector<nk::Vec3> enemies;
    } cases[] = {
        {"a timer only", R"({"endTime": 2})", {}},
        {"a timer and a kill target not reached", R"({"endTime": 2, "endAmount": 1})", {{3, 0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddMap(c.enemies, c.fields);
        int raised = 0;
        // The listener is registered under this owner and the name "count", and it refers to a
        // variable of the current pass. It is therefore removed at the end of the pass by the same
        // pair, for which the callback may be null.
        EventManager::Instance().AddListener(
            EventType::EnterEndPortal,
            Listener::Of(this, "count", [&](const std::any&) { ++raised; }));
        LoadCurrent();
        Play();
        // At 1.5 of 2 seconds nothing has happened yet. One more second passes the end, and the
        // event must have been raised once, not in each frame after it.
        RunFor(1.5f);
        EXPECT_FALSE(map()->CheckLevelEnd());
        EXPECT_FALSE(map()->isOpenGate);
        EXPECT_EQ(raised, 0);
        RunFor(1);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(map()->GetKillEnemy(), 0);
        EXPECT_FALSE(map()->isPlaying);
        EXPECT_TRUE(player()->isLevelEnd) << "the player stops as well";
        Frames(2);
        // The profile is on the one-node level 1, so the node's end is the level's end and the
        // success panel is the right one.
        EXPECT_EQ(PanelCalls(), Names{"SuccessPanel.OnOpen(-)"});
        EventManager::Instance().RemoveListener(EventType::EnterEndPortal,
                                                Listener::Of(this, "count", nullptr));
        ui->ClosePanel("SuccessPanel");
        Frames(2);
        TakeCalls();
    }
}

TEST_F(MapControllerTest, LightingFollowsTheTwoIndependentABChoicesAndSkipsBadColours) {
    const struct {
        ABType group;
        bool isA;
        nk::Color fog;
        nk::Color light;
        float intensity;
    } cases[] = {
        {ABType::A, true, nk::Color::Hex(0x102030), nk::Color{1, 0, 0, 1}, 1.5f},
        {ABType::B, true, nk::Color::Hex(0x405060), nk::Color{1, 0, 0, 1}, 1.5f},
        {ABType::A, false, nk::Color::Hex(0x102030), nk::Color::White(), 0.5f},
    };
    for (const auto& c : cases) {
        user().abType = static_cast<int>(c.group);
        user().IsA = c.isA;
        LoadCurrent();
        Frames(1);
        const nk::Color fog = engine.Use<nk::RenderSystem>().settings().fogColor;
        EXPECT_NEAR(fog.r, c.fog.r, 1e-3f);
        EXPECT_NEAR(fog.b, c.fog.b, 1e-3f);
        ASSERT_TRUE(map()->light);
        // Green is enough to tell the two colours apart: it is 0 in the row's red and 1 in the
        // white the light keeps.
        EXPECT_EQ(map()->light->color.g, c.light.g) << "a colour that does not parse is skipped";
        EXPECT_EQ(map()->light->intensity, c.intensity);
    }
}

// A lighting row's theme dresses the map: each material it names replaces the template's on
// the floor, on every wall, on every wall's top and on the pillars (the map tool's small
// free-standing blocks), one copy for the map, apart from the cached asset; an empty name
// keeps the template's own.
TEST_F(MapControllerTest, TheLightingRowsThemeDressesTheFloorWallsWallTopsAndPillars) {
    // Four different colours, so the colour of a part tells which material it wears. White is the
    // template's own.
    const std::pair<const char*, const char*> materials[] = {{"mat_test_floor", "#112233"},
                                                             {"mat_test_wall", "#445566"},
                                                             {"mat_test_prop", "#8899aa"},
                                                             {"mat_test_mine", "#ffffff"}};
    for (const auto& [key, colour] : materials)
        content.Add(
            key, "material",
            (std::string(R"({"shader": "Lit", "properties": {"_Color": ")") + colour + R"("}})")
                .c_str());
    // A block with a "Top" child, both wearing the template's material, so the theme can be seen
    // to change the one and leave the other.
    auto wall = [](const char* name) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "MeshFilter", "fields": {"mesh": "FloorBox"}},
            {"type": "MeshRenderer", "fields": {"material": {"asset": "mat_test_mine"}}}],
            "children": [{"name": "Top", "components": [
                {"type": "MeshFilter", "fields": {"mesh": "FloorBox"}},
                {"type": "MeshRenderer", "fields": {"material": {"asset": "mat_test_mine"}}}]}]})";
    };
    AddMap({}, R"({"ground": {"ref": "Floor"}, "walls": [{"ref": "Walls/Wall_01"},
                   {"ref": "Walls/Wall_02"}, {"ref": "Walls/Pillar_01"}]})",
           R"({"name": "Floor", "scale": [20, 1, 20], "components": [
                {"type": "MeshFilter", "fields": {"mesh": "Plane"}},
                {"type": "MeshRenderer", "fields": {"material": {"asset": "mat_test_mine"}}}]},
              {"name": "Walls", "children": [)" +
               wall("Wall_01") + ", " + wall("Wall_02") + ", " + wall("Pillar_01") + "]}");
    // Takes over lighting row 1 by id. It names materials for floor, wall and prop but none for
    // the wall tops, which is the empty-name case.
    auto theme = std::make_shared<ConfigMapRendererABean>();
    theme->id = 1;
    theme->fog_color = "102030";
    theme->light_color = "FFFFFF";
    theme->light_intensity = 1;
    theme->ground_material = "mat_test_floor";
    theme->wall_material = "mat_test_wall";
    theme->prop_material = "mat_test_prop";
    Put(*DataManager::Instance().GetContainer<ConfigMapRendererAContainer>(), theme);
    // Both settings are needed to reach the row: group A reads the map rows that name lighting row
    // 1, and IsA selects the table it was put into.
    user().abType = static_cast<int>(ABType::A);  // the map rows naming lighting row 1
    user().IsA = true;
    LoadCurrent();
    ASSERT_NE(map(), nullptr);
    auto rendererOf = [this](const char* path) -> const nk::MeshRenderer* {
        const nk::Transform* part = map()->transform().Find(path);
        EXPECT_NE(part, nullptr) << path;
        return part ? part->gameObject().GetComponent<nk::MeshRenderer>() : nullptr;
    };
    // Black stands for a part without a renderer or a material. None of the four materials is
    // black, so it cannot pass for one of them.
    auto colourOf = [&rendererOf](const char* path) {
        const nk::MeshRenderer* renderer = rendererOf(path);
        return renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->color()
                                                      : nk::Color::Black();
    };
    // The materials load off the main thread: wait for all three.
    for (int i = 0; i < 100 && (colourOf("Floor") != nk::Color::Hex(0x112233) ||
                                colourOf("Walls/Wall_02") != nk::Color::Hex(0x445566) ||
                                colourOf("Walls/Pillar_01") != nk::Color::Hex(0x8899aa));
         ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(colourOf("Floor"), nk::Color::Hex(0x112233));
    EXPECT_EQ(colourOf("Walls/Wall_01"), nk::Color::Hex(0x445566));
    EXPECT_EQ(colourOf("Walls/Wall_02"), nk::Color::Hex(0x445566));
    EXPECT_EQ(colourOf("Walls/Pillar_01"), nk::Color::Hex(0x8899aa));
    EXPECT_EQ(colourOf("Walls/Wall_02/Top"), nk::Color::White()) << "no wall top material: kept";
    EXPECT_EQ(rendererOf("Walls/Wall_01")->sharedMaterial(),
              rendererOf("Walls/Wall_02")->sharedMaterial())
        << "one copy for the map";
    // The walls wear a copy, so a change made to the map's material does not reach the cached
    // asset that other users of it would get.
    EXPECT_NE(rendererOf("Walls/Wall_01")->sharedMaterial(),
              engine.Use<nk::AssetSystem>().LoadNow<nk::Material>("mat_test_wall"));
}

}  // namespace
