/*
 * Tests the small shared helpers: levelled logging, text forms and placeholders, map helpers and
 * numeric searches. Most tests are tables of inputs with expected results, walked in one loop that
 * names the failing row where the value alone would not. Logging is the part with global state:
 * its switches are static and only ever added to by Init, so its fixture resets them around each
 * test and captures the written lines for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CollectionsUtil.h"
#include "core/LogUtil.h"
#include "core/MathUtil.h"
#include "core/OrderedMap.h"
#include "core/TextFormat.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

using namespace Core;

namespace {

class LogUtilTest : public ::testing::Test {
protected:
    void SetUp() override { LogUtil::ResetForTests(); }
    void TearDown() override { LogUtil::ResetForTests(); }

    // One call of every output operation, in table order.
    static void WriteEveryLevel() {
        // The texts differ from call to call, so a captured line shows which operation wrote it.
        // No assert operation is among them.
        LogUtil::LogDebug("debug");
        LogUtil::LogDebugFormat("debug {0}", 1);
        LogUtil::Log("log");
        LogUtil::LogFormat("log {0}", 2);
        LogUtil::LogWarning("warning");
        LogUtil::LogWarningFormat("warning {0}", 3);
        LogUtil::LogError("error");
        LogUtil::LogErrorFormat("error {0}", 4);
    }
    static std::vector<std::string> Texts(const nk::LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }
    nk::LogCapture log;
};

// Levels 1, 2, 4 and 8 each switch on their own output and the more severe ones, while 16 stands
// alone. The value is not read as a set of flags: 3 does not combine 1 and 2 but gives the same
// switches as 4, and so does 0.
TEST_F(LogUtilTest, InitSwitchesOnTheLevelsEachValueStandsFor) {
    struct Case {
        int level;
        bool debug, show, assert_, warning, error;
    };
    for (const Case& c : std::vector<Case>{
             {1, true, true, false, true, true},
             {2, false, true, false, true, true},
             {4, false, false, false, true, true},
             {8, false, false, false, false, true},
             {16, false, false, true, false, false},
             {3, false, false, false, true, true},
             {0, false, false, false, true, true},
         }) {
        // Init leaves earlier switches on, so without a reset each row would inherit those of the
        // rows before it.
        LogUtil::ResetForTests();
        LogUtil::Init(static_cast<LogEnableType>(c.level));
        EXPECT_EQ(LogUtil::IsShowDebug(), c.debug) << c.level;
        EXPECT_EQ(LogUtil::IsShowLog(), c.show) << c.level;
        EXPECT_EQ(LogUtil::IsShowAssert(), c.assert_) << c.level;
        EXPECT_EQ(LogUtil::IsShowWarning(), c.warning) << c.level;
        EXPECT_EQ(LogUtil::IsShowError(), c.error) << c.level;
        // The debug switch is left out of the sum; in this table it is on only together with the
        // log switch.
        EXPECT_EQ(LogUtil::IsOpenLog(), c.show || c.assert_ || c.warning || c.error) << c.level;
        EXPECT_EQ(LogUtil::logEnableType(), static_cast<LogEnableType>(c.level));
    }
}

TEST_F(LogUtilTest, NothingIsWrittenBeforeInitOrAtAssertOnly) {
    WriteEveryLevel();
    EXPECT_TRUE(log.Lines().empty());
    LogUtil::Init(LogEnableType::Assert);
    WriteEveryLevel();
    EXPECT_TRUE(log.Lines().empty());
    // An open log does not imply output: at this level the log counts as open although none of the
    // eight calls wrote a line.
    EXPECT_TRUE(LogUtil::IsOpenLog());
    EXPECT_FALSE(LogUtil::IsShowDebug());
}

TEST_F(LogUtilTest, ErrorLevelWritesOnlyPrefixedErrors) {
    LogUtil::Init(LogEnableType::Error);
    WriteEveryLevel();
    ASSERT_EQ(Texts(log), (std::vector<std::string>{"[ERROR]error", "[ERROR]error 4"}));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.severity, nk::LogSeverity::Error);
}

TEST_F(LogUtilTest, DebugLevelRoutesEachOperationToItsSeverity) {
    LogUtil::Init(LogEnableType::Debug);
    WriteEveryLevel();
    // Asserting here stops the test before the loop below indexes eight captured lines that may
    // not exist.
    ASSERT_EQ(Texts(log),
              (std::vector<std::string>{"debug", "debug 1", "log", "log 2", "warning", "warning 3",
                                        "[ERROR]error", "[ERROR]error 4"}));
    using S = nk::LogSeverity;
    const S expected[] = {S::Info,    S::Info,    S::Info,  S::Info,
                          S::Warning, S::Warning, S::Error, S::Error};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(log.Lines()[i].severity, expected[i]) << i;

    // Contents are objects written in their text form; braces in a content are no format.
    log.Clear();
    LogUtil::Log(0.9f);
    LogUtil::LogError(std::string("{0}"));
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"0.9", "[ERROR]{0}"}));
}

TEST_F(LogUtilTest, InitNeverSwitchesALevelOff) {
    LogUtil::Init(LogEnableType::Log);
    // A second Init with a stricter level keeps what the first switched on, so plain logs and
    // warnings still come through. Debug stays silent because neither call enabled it.
    LogUtil::Init(LogEnableType::Error);
    LogUtil::Log("still");
    LogUtil::LogWarning("here");
    LogUtil::LogDebug("never");
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"still", "here"}));
}

TEST(TextFormat, ValuesTakeTheGamesTextForms) {
    struct Case {
        std::string text, expected;
    };
    // An enum without text names of its own falls back to its number, unlike EventType, whose
    // values are written by name.
    enum class Plain { A = 3 };
    // Floats are written with the fewest digits that identify them in their own type, so 0.9f is
    // "0.9" and not the longer digits it has as a double. Very large and very small values switch
    // to an exponent of at least two digits: 0.0001 stays plain, 1.5e-6 becomes "1.5E-06".
    for (const Case& c : std::vector<Case>{
             {ToText(0.9f), "0.9"},
             {ToText(-0.1f), "-0.1"},
             {ToText(3.f), "3"},
             {ToText(0.1), "0.1"},
             {ToText(123456.7f), "123456.7"},
             {ToText(100000000.f), "100000000"},
             {ToText(0.0001), "0.0001"},
             {ToText(1.5e-6), "1.5E-06"},
             {ToText(1e20f), "1E+20"},
             {ToText(-0.f), "-0"},
             {ToText(std::nanf("")), "NaN"},
             {ToText(-std::numeric_limits<float>::infinity()), "-Infinity"},
             {ToText(true), "True"},
             {ToText(false), "False"},
             {ToText(-42), "-42"},
             {ToText(int64_t{9000000000}), "9000000000"},
             {ToText('x'), "x"},
             {ToText(EventType::SetPlayerHp), "SetPlayerHp"},
             {ToText(Plain::A), "3"},
         }) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(TextFormat, PlaceholdersTakeArgumentsByNumberAndLeaveBadOnesVisible) {
    struct Case {
        std::string text, expected;
    };
    // A placeholder that cannot be filled is copied through unchanged instead of failing: an index
    // past the arguments, a format suffix such as ":F2", a name or an empty pair. Doubled braces
    // become single ones, so "{{0}}" gives a literal "{0}", and a lone brace stays as it is.
    for (const Case& c : std::vector<Case>{
             {Format("{0}/{1}", 3, 5), "3/5"},
             {Format("{1}-{0}-{1}", "a", "b"), "b-a-b"},
             {Format("{0}/{1}"), "{0}/{1}"},
             {Format("hp {0} of {1}", 0.5f, true), "hp 0.5 of True"},
             {Format("{{0}} is {0}", 7), "{0} is 7"},
             {Format("}} {", 1), "} {"},
             {Format("{2} {0:F2} {x} {}", 1), "{2} {0:F2} {x} {}"},
             {Format("[{0}] {0}", std::string("APPLOVIN")), "[APPLOVIN] APPLOVIN"},
         }) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(CollectionsUtil, PutReplacesInPlaceAndLookupsDefaultForMissingKeys) {
    OrderedMap<std::string, int> ordered;
    CollectionsUtil::Put(ordered, std::string("b"), 1);
    CollectionsUtil::Put(ordered, std::string("a"), 2);
    CollectionsUtil::Put(ordered, std::string("c"), 3);
    // The second Put for "b" changes its value but not its position, so it still comes first with
    // 9.
    CollectionsUtil::Put(ordered, std::string("b"), 9);
    std::vector<std::pair<std::string, int>> seen(ordered.begin(), ordered.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 9}, {"a", 2}, {"c", 3}}));
    // Erasing the first entry moves the others forward, so the lookup by key has to follow; a
    // stale position would make the next Put or Get for "c" miss its entry.
    ordered.erase("b");
    CollectionsUtil::Put(ordered, std::string("c"), 4);
    EXPECT_EQ(CollectionsUtil::Get(ordered, std::string("c")), 4) << "index kept after erase";
    EXPECT_EQ(ordered.begin()->first, "a");

    std::unordered_map<int, const char*> names{{1, "one"}};
    EXPECT_STREQ(CollectionsUtil::Get(names, 1), "one");
    // The default is the value type's zero value: nullptr for a pointer, false for a bool, 0 for
    // an int. A caller who must tell a stored zero from a missing key can pass its own default to
    // GetOrDefault.
    EXPECT_EQ(CollectionsUtil::Get(names, 2), nullptr);
    std::map<int, bool> flags{{1, true}};
    EXPECT_FALSE(CollectionsUtil::Get(flags, 5));
    EXPECT_EQ(CollectionsUtil::Get(ordered, std::string("zz")), 0);
    EXPECT_EQ(CollectionsUtil::GetOrDefault(ordered, std::string("zz"), -1), -1);
    EXPECT_EQ(CollectionsUtil::GetOrDefault(ordered, std::string("a"), -1), 2);
    EXPECT_EQ(flags.size(), 1u) << "a lookup inserts nothing";
}

TEST(MathUtil, IndexSearchesAndChanceAndRangeTests) {
    const std::vector<int> list{3, 2, 5};
    struct Case {
        int value, totalizer, array;
    };
    // The totalizer search returns the first index whose running total reaches the value. The
    // totals of 3, 2, 5 are 3, 5, 10, so 4 gives index 1 and 11 gives -1. The array search returns
    // the first element strictly greater than the value, so 3 skips the equal 3 and the 2 and
    // lands on index 2, and 5 finds nothing.
    for (const Case& c : std::vector<Case>{
             {2, 0, 0}, {3, 0, 2}, {4, 1, 2}, {5, 1, -1}, {10, 2, -1}, {11, -1, -1}}) {
        EXPECT_EQ(MathUtil::GetTotalizerIndex(list, c.value), c.totalizer) << c.value;
        EXPECT_EQ(MathUtil::GetArrayIndex(list, c.value), c.array) << c.value;
    }
    EXPECT_EQ(MathUtil::GetTotalizerIndex({}, 0), -1);

    nk::Engine engine;  // the chance draws from the run's random source
    // With two arguments the check passes when the second is not above the first, so equal values
    // pass, even 0 and 0.
    EXPECT_TRUE(MathUtil::IsInRate(0, 0));
    EXPECT_FALSE(MathUtil::IsInRate(0, 1e-6f));
    EXPECT_TRUE(MathUtil::IsInRate(1, 1));
    EXPECT_FALSE(MathUtil::IsInRate(0.5f, 0.75f));
    int passed = 0;
    // The one-argument form draws at random, so it is repeated many times to show that a rate of 1
    // does not fail on an unlucky draw.
    for (int i = 0; i < 2000; ++i) passed += MathUtil::IsInRate(1) ? 1 : 0;
    EXPECT_EQ(passed, 2000);

    // The offsets 3 and 4 give a distance of exactly 5, so the limit itself is inside; 4.01 makes
    // it about 5.008 and falls outside. A range of 0 still accepts the same point.
    EXPECT_TRUE(MathUtil::IsInRange({0, 0, 0}, {3, 0, 4}, 5));
    EXPECT_FALSE(MathUtil::IsInRange({0, 0, 0}, {3, 0, 4.01f}, 5));
    EXPECT_TRUE(MathUtil::IsInRange({1, 1, 1}, {1, 1, 1}, 0));
}

}  // namespace
