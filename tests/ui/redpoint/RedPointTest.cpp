/*
 * Checks how red point rules light a badge and how a badge binds, subscribes and releases its
 * rule. An event or a direct RefreshTips call makes the rule evaluate UpdateState, and the result
 * reaches the bound RedPointTips, which switches its image. A composite shares its badge with its
 * members, and a member that lights it holds it for one second against the others. Rule ids, the
 * rule cache, event listeners, logging and schedules are static, so they are reset around each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/templates/TemplateLibrary.h"
#include "ui/redpoint/CompositeRule.h"
#include "ui/redpoint/RedPointComponents.h"
#include "ui/redpoint/RedPointTips.h"

using namespace Core;

namespace {

// A rule that holds while `value` is set and refreshes its badge on every CurrencyChange.
class FlagRule : public AbstractRedPointRule {
public:
    bool value = false;
    // Counts subscriptions minus unsubscriptions instead of keeping a flag, so a double call in
    // either direction shows up as 2 or -1.
    int subscribed = 0;

    void SubEvent() override {
        ++subscribed;
        EventManager::Instance().AddListener(EventType::CurrencyChange,
                                             Listener::Of(this, &FlagRule::CurrencyChangeHandler));
    }
    // The listener is built anew from the same object and method as in SubEvent, and that pair is
    // what identifies the one to remove.
    void UnSubEvent() override {
        --subscribed;
        EventManager::Instance().RemoveListener(
            EventType::CurrencyChange, Listener::Of(this, &FlagRule::CurrencyChangeHandler));
    }
    bool UpdateState(const std::any&) override { return value; }
    void CurrencyChangeHandler(const std::any& payload) { RefreshTips(payload); }
};

class RedPointTest : public ::testing::Test {
protected:
    // Resets first as well as last, so that ids start from 1 even if something earlier in the
    // process had created rules.
    RedPointTest() {
        Reset();
        LogUtil::Init(LogEnableType::Debug);
        engine.scene().CreateObject("Schedules")->AddComponent<Schedules>();
    }
    // The body runs before the members are destroyed, so the static state is cleared while the
    // engine still exists.
    ~RedPointTest() override { Reset(); }
    static void Reset() {
        AbstractRedPointRule::ResetForTests();
        EventManager::ResetForTests();
        LogUtil::ResetForTests();
        Schedules::ResetForTests();
    }

    // A button with its badge image, the image hidden as authored.
    RedPointTips* MakeBadge(std::shared_ptr<AbstractRedPointRule> rule = nullptr) {
        nk::GameObject* button = engine.scene().CreateObjectForBuild("Button", nullptr);
        nk::GameObject* image = engine.scene().CreateObjectForBuild("Red", &button->transform());
        image->SetActive(false);
        RedPointTips* tips = button->AddComponent<RedPointTips>();
        tips->img = nk::Ref<nk::GameObject>(image);
        // The rule is bound before FinishBuild, so the badge already has it when it comes to life
        // and can subscribe it then. Binding a null rule is skipped here.
        if (rule) tips->Rule(std::move(rule));
        engine.scene().FinishBuild(*button);
        return tips;
    }
    // Steps whole frames of 1/60 second, so it may overshoot by up to a frame. Tests keep their
    // limits further apart than that.
    void RunFor(float seconds) {
        const float end = engine.clock().time() + seconds;
        while (engine.clock().time() < end) engine.Frame(1.f / 60);
    }

    nk::Engine engine;
};

TEST_F(RedPointTest, ASubRuleThatLitTheBadgeKeepsItForOneSecondAgainstItsSiblings) {
    auto first = std::make_shared<FlagRule>();
    auto second = std::make_shared<FlagRule>();
    auto composite = std::make_shared<CompositeRule>();
    composite->AddRules({first, second});
    RedPointTips* tips = MakeBadge(composite);
    EXPECT_TRUE(first->SubRule && second->SubRule);
    // Each member is subscribed exactly once although only the composite was given to the badge.
    EXPECT_EQ((std::pair{first->subscribed, second->subscribed}), (std::pair{1, 1}));
    ASSERT_EQ(first->Tips.get(), tips) << "the composite hands its badge to its members";

    first->value = true;
    first->RefreshTips({});
    EXPECT_TRUE(tips->Show());
    EXPECT_TRUE(tips->img->activeSelf());
    EXPECT_EQ(tips->PreTrueRuleId(), first->Id);
    EXPECT_TRUE(tips->StateTrue);

    first->value = false;  // whatever the lit rule says now, its siblings cannot override it
    // 0.9 seconds stay inside the one-second hold even with a frame of overshoot, and the further
    // 0.15 below bring the total to at least 1.05, safely past it.
    RunFor(0.9f);
    second->RefreshTips({});
    composite->RefreshTips({});
    EXPECT_TRUE(tips->Show()) << "a sibling's refresh within the second changes nothing";
    EXPECT_TRUE(tips->StateTrue);

    RunFor(0.15f);
    EXPECT_FALSE(tips->StateTrue) << "the hold ends one second after the badge was lit";
    // The end of the hold does not hide the badge by itself; a refresh is needed, and by now both
    // members report false.
    EventManager::Instance().Dispatch(EventType::CurrencyChange);  // both members refresh
    EXPECT_FALSE(tips->Show());
    EXPECT_FALSE(tips->img->activeSelf());

    // The lit rule itself may always hide the badge, and a top-level refresh holds nothing.
    second->value = true;
    // The composite holds because one member does. It is not a sub-rule itself, so it records its
    // own id and starts no hold.
    composite->RefreshTips({});
    EXPECT_TRUE(tips->Show());
    EXPECT_EQ(tips->PreTrueRuleId(), composite->Id);
    EXPECT_FALSE(tips->StateTrue);
}

TEST_F(RedPointTest, RuleIdsCountFromOneAndACacheKeyKeepsItsFirstRule) {
    auto a = std::make_shared<FlagRule>();
    auto b = std::make_shared<CompositeRule>();
    auto c = std::make_shared<FlagRule>();
    // One counter serves rules of different types, so the composite between two flag rules takes
    // id 2.
    EXPECT_EQ(a->Id, 1);
    EXPECT_EQ(b->Id, 2);
    EXPECT_EQ(c->Id, 3);

    nk::LogCapture log;
    AbstractRedPointRule::AddCacheRule("shop", a);
    AbstractRedPointRule::AddCacheRule("shop", b);
    EXPECT_EQ(AbstractRedPointRule::GetCacheRule<FlagRule>("shop"), a);
    EXPECT_TRUE(log.Contains("has cache rule=Core::CompositeRule  cachKey=shop"));
    // A cached rule asked for under the wrong type throws, while a key that isn't in the cache
    // gives null.
    EXPECT_THROW(AbstractRedPointRule::GetCacheRule<CompositeRule>("shop"), std::bad_cast);
    AbstractRedPointRule::RemoveCacheRule("shop");
    EXPECT_EQ(AbstractRedPointRule::GetCacheRule<FlagRule>("shop"), nullptr);
}

TEST_F(RedPointTest, TheBadgeSubscribesItsRuleOnCreationAndUnsubscribesItOnDestruction) {
    auto automatic = std::make_shared<FlagRule>();
    RedPointTips* tips = MakeBadge(automatic);
    EXPECT_EQ(automatic->subscribed, 1);
    automatic->value = true;
    EventManager::Instance().Dispatch(EventType::CurrencyChange);
    EXPECT_TRUE(tips->Show());
    EXPECT_EQ(tips->PreTrueRuleId(), automatic->Id);
    EXPECT_FALSE(tips->StateTrue) << "only sub-rules hold the badge";

    // A rule made with subscription off waits for SubEvent, which subscribes it once.
    auto manual = std::make_shared<FlagRule>();
    // Has to be set before MakeBadge, because the badge decides on subscribing when it is created.
    manual->autoSubEvent = false;
    RedPointTips* other = MakeBadge(manual);
    EXPECT_EQ(manual->subscribed, 0);
    other->SubEvent();
    other->SubEvent();
    EXPECT_EQ(manual->subscribed, 1);

    // Binding another rule takes the badge from the first; null binds nothing.
    tips->Rule(manual);
    tips->Rule(nullptr);
    EXPECT_EQ(automatic->Tips.get(), nullptr);
    EXPECT_EQ(tips->Rule(), manual);
    automatic->RefreshTips({});  // without a badge: nothing to do

    engine.scene().Destroy(&other->gameObject());
    engine.Frame(1.f / 60);
    EXPECT_EQ(manual->subscribed, 0);
    EXPECT_EQ(manual->Tips.get(), tips) << "the rule kept the badge it was bound to last";
    tips->RemoveRule();
    // The destroyed badge had already brought the count to 0, and RemoveRule unsubscribes once
    // more without looking at that, which gives -1.
    EXPECT_EQ(manual->subscribed, -1);
    EXPECT_EQ(tips->Rule(), nullptr);
}

TEST_F(RedPointTest, ATemplateNamesTheBadgeImage) {
    RegisterRedPointComponents();
    nk::TemplateLibrary library;
    ASSERT_TRUE(library.Add("ShopButton", R"({"name": "ShopButton",
        "components": [{"type": "RedPointTips", "fields": {"img": {"ref": "Red"}}}],
        "children": [{"name": "Red", "active": false}]})"));
    nk::GameObject* button = library.Instantiate("ShopButton");
    ASSERT_NE(button, nullptr);
    auto* tips = button->GetComponent<RedPointTips>();
    ASSERT_NE(tips, nullptr);
    // The image starts inactive in the template, so finding it active proves that the "Red"
    // reference was resolved to the child.
    tips->Show(true);
    EXPECT_TRUE(button->transform().Find("Red")->gameObject().activeSelf());
}

}  // namespace
