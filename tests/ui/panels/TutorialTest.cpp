// The first level's hints as a sequence: each moves on only when the player does what it
// asks, whatever the frames in between hold, and only a first-time profile on level 1's
// first node gets them.

#include <gtest/gtest.h>

#include <vector>

#include "progress/User.h"
#include "ui/panels/Tutorial.h"

using Core::Tutorial;
using Core::User;
using Step = Tutorial::Step;

namespace {

Tutorial Started() {
    Tutorial tutorial;
    tutorial.Begin(User{});
    return tutorial;
}

TEST(Tutorial, OnlyAFirstTimeProfileOnTheFirstNodeGetsTheHints) {
    struct Case {
        const char* what;
        int level, node, randomLevel;
        bool done;
        bool shown;
    };
    for (const Case& c :
         {Case{"a new profile", 1, 1, 0, false, true},
          Case{"followed through once", 1, 1, 0, true, false},
          Case{"the second node", 1, 2, 0, false, false}, Case{"level 2", 2, 1, 0, false, false},
          Case{"a random level", 1, 1, 3, false, false}}) {
        User user;
        user.Level = c.level;
        user.Node = c.node;
        user.RandomLevel = c.randomLevel;
        user.TutorialDone = c.done;
        Tutorial tutorial;
        tutorial.Begin(user);
        EXPECT_EQ(tutorial.active(), c.shown) << c.what;
        EXPECT_EQ(tutorial.TextId(), c.shown ? 11001 : 0) << c.what;
    }
}

// Every step waits for its own deed: a frame of anything else leaves it where it is.
TEST(Tutorial, EachHintWaitsForItsDeedAndTheConeStepForANearPassUnseen) {
    Tutorial tutorial = Started();
    const Tutorial::Observation idle;
    auto walked = [](float units) {
        Tutorial::Observation o;
        o.walked = units;
        return o;
    };
    EXPECT_FALSE(tutorial.Advance(idle));
    EXPECT_FALSE(tutorial.Advance(walked(Tutorial::kMoveDistance - 0.1f)));
    EXPECT_TRUE(tutorial.Advance(walked(Tutorial::kMoveDistance)));
    EXPECT_EQ(tutorial.step(), Step::Sneak);
    EXPECT_EQ(tutorial.TextId(), 11002);

    Tutorial::Observation behind = walked(5);
    behind.behindGuard = true;
    EXPECT_FALSE(tutorial.Advance(walked(5)));
    EXPECT_TRUE(tutorial.Advance(behind));
    EXPECT_EQ(tutorial.step(), Step::Strike);

    Tutorial::Observation kill = behind;
    kill.kills = 1;
    EXPECT_FALSE(tutorial.Advance(behind));
    EXPECT_TRUE(tutorial.Advance(kill));
    EXPECT_EQ(tutorial.step(), Step::Avoid);
    EXPECT_EQ(tutorial.TextId(), 11004);

    // Near a cone, then seen: that pass does not count; near again and away unseen does.
    Tutorial::Observation near = kill, seen = kill, clear = kill;
    near.nearness = 0.4f;
    seen.seen = true;
    EXPECT_FALSE(tutorial.Advance(clear)) << "never near a cone yet";
    EXPECT_FALSE(tutorial.Advance(near));
    EXPECT_FALSE(tutorial.Advance(seen));
    EXPECT_FALSE(tutorial.Advance(clear)) << "the last pass ended in sight";
    EXPECT_FALSE(tutorial.Advance(near));
    EXPECT_TRUE(tutorial.Advance(clear));
    EXPECT_EQ(tutorial.step(), Step::Done);
    EXPECT_EQ(tutorial.TextId(), 0);
    EXPECT_FALSE(tutorial.Advance(near));
}

// A guard knifed before the hint asks for sneaking has been sneaked up on and struck.
TEST(Tutorial, AKillBeforeItsHintSkipsToTheCones) {
    Tutorial tutorial = Started();
    Tutorial::Observation o;
    o.walked = 3;
    tutorial.Advance(o);
    o.kills = 1;
    EXPECT_TRUE(tutorial.Advance(o));
    EXPECT_EQ(tutorial.step(), Step::Avoid);
}

}  // namespace
