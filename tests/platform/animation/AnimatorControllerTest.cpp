/*
 * Covers how AnimatorController turns JSON into states, parameters and transitions, and what it
 * refuses. Parsing also prepares, for each state, the ordered list of transitions to try, and one
 * test pins that order. Conditions are checked on their own, and malformed input must yield null
 * together with a log message that names the asset and the problem.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/log/Log.h"

using namespace nk;

namespace {

TEST(AnimatorControllerTest, ReadsStatesParametersAndTransitions) {
    auto c = AnimatorController::Parse(R"({
      "defaultState": "Run",
      "parameters": [{"name": "hit", "type": "trigger"},
                     {"name": "fast", "type": "bool", "default": true},
                     {"name": "kind", "type": "int", "default": 3}],
      "states": [{"name": "Hurt", "motion": "hurt_clip", "speed": 1.5, "length": 0.4},
                 {"name": "Run", "behaviours": ["A", "B"]}],
      "transitions": [{"from": "Hurt", "to": "Run", "exitTime": 0.9,
                       "conditions": [{"param": "kind", "notEquals": 3},
                                      {"param": "fast", "is": false}]}]})");
    ASSERT_NE(c, nullptr);
    // Run is declared second, so this shows that the field is honoured and the first state is not
    // simply taken.
    EXPECT_EQ(c->defaultState(), c->FindState("Run"));
    // Defaults are kept as numbers whatever the parameter type, so the bool true reads as 1.
    EXPECT_EQ(c->parameters()[1].defaultValue, 1);
    EXPECT_EQ(c->parameters()[2].defaultValue, 3);
    const AnimatorState& hurt = c->states()[0];
    EXPECT_EQ(hurt.motion, "hurt_clip");
    EXPECT_FLOAT_EQ(hurt.speed, 1.5f);
    EXPECT_FLOAT_EQ(hurt.length, 0.4f);
    EXPECT_EQ(c->states()[1].motion, "Run") << "the motion defaults to the state's name";
    EXPECT_EQ(c->states()[1].behaviours, (std::vector<std::string>{"A", "B"}));
    const AnimatorTransition& t = c->transitions()[0];
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.9f);
    ASSERT_EQ(t.conditions.size(), 2u);
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::NotEquals);
    // The JSON "is": false becomes a mode of its own instead of a comparison with a stored value.
    EXPECT_EQ(t.conditions[1].mode, AnimatorConditionMode::IsFalse);
}

TEST(AnimatorControllerTest, CandidatesRunByPriorityThenAnyStateThenFileOrder) {
    auto c = AnimatorController::Parse(R"({
      "parameters": [{"name": "p", "type": "trigger"}],
      "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}],
      "transitions": [
        {"from": "A", "to": "B", "conditions": [{"param": "p"}]},
        {"from": "*", "to": "C", "conditions": [{"param": "p"}]},
        {"from": "A", "to": "C", "priority": 5, "conditions": [{"param": "p"}]},
        {"from": "B", "to": "A", "conditions": [{"param": "p"}]},
        {"from": "A", "to": "A", "conditions": [{"param": "p"}]},
        {"from": "*", "to": "B", "priority": -1, "conditions": [{"param": "p"}]}]})");
    ASSERT_NE(c, nullptr);
    // The numbers are positions in the transitions list. For A, number 2 leads with priority 5.
    // Among those of priority 0 the any-state number 1 comes before A's own 0 and 4, which keep
    // file order. Number 5 has priority -1 and comes last.
    EXPECT_EQ(c->states()[0].candidates, (std::vector<int>{2, 1, 0, 4, 5}));
    EXPECT_EQ(c->states()[1].candidates, (std::vector<int>{1, 3, 5}));
    // Number 1 leads to C and is still listed for C, so an any-state transition is not left out
    // for the state it targets.
    EXPECT_EQ(c->states()[2].candidates, (std::vector<int>{1, 5}));
}

TEST(AnimatorControllerTest, IntConditionsCompareAsDeclared) {
    struct Case {
        AnimatorConditionMode mode;
        int value;
        bool holds;
    };
    const Case cases[] = {
        {AnimatorConditionMode::Equals, 2, true},    {AnimatorConditionMode::Equals, 3, false},
        {AnimatorConditionMode::NotEquals, 3, true}, {AnimatorConditionMode::NotEquals, 2, false},
        {AnimatorConditionMode::Greater, 3, true},   {AnimatorConditionMode::Greater, 2, false},
        {AnimatorConditionMode::Less, 1, true},      {AnimatorConditionMode::Less, 2, false},
    };
    for (const Case& k : cases) {
        // The condition tests parameter 0 against 2, with the parameter's value on the left:
        // Greater holds for 3 because 3 > 2. A value of 2 fails both Greater and Less, so the two
        // are strict.
        AnimatorCondition c{0, k.mode, 2};
        EXPECT_EQ(c.Holds(k.value), k.holds) << static_cast<int>(k.mode) << " with " << k.value;
    }
}

TEST(AnimatorControllerTest, RejectsMalformedControllersNamingTheProblem) {
    // The complaint is a fragment that must occur in the log, not the full message.
    struct Case {
        const char* json;
        const char* complaint;
    };
    // Apart from the first entry these are well-formed JSON, so the rejection comes from the
    // controller's own rules. The last entry has a number where a state name belongs, and for it
    // just the asset name is looked for.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"states": []})", "non-empty"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
        {R"({"states": [{"name": "A", "length": 0}]})", "positive"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "defaultState"},
        {R"({"parameters": [{"name": "p", "type": "float"}], "states": [{"name": "A"}]})",
         "trigger, bool or int"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "exitTime": 1}]})",
         "unknown state 'Z'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "needs conditions or an \"exitTime\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"param": "q"}]}]})",
         "unknown parameter 'q'"},
        {R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "b"}]}]})",
         "needs \"is\""},
        {R"({"parameters": [{"name": "i", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "i", "is": true}]}]})",
         "equals, notEquals"},
        {R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A",
                              "conditions": [{"param": "t", "equals": 1}]}]})",
         "takes no test"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": 3, "to": "A", "exitTime": 1}]})",
         "Guard"},
    };
    for (const Case& k : cases) {
        // A new capture per case, so a message from an earlier case cannot satisfy a later one.
        LogCapture log;
        EXPECT_EQ(AnimatorController::Parse(k.json, "Guard"), nullptr) << k.json;
        EXPECT_TRUE(log.Contains(k.complaint)) << k.json;
        EXPECT_TRUE(log.Contains("'Guard'")) << "names the asset";
    }
}

}  // namespace
