// The profile's save-file form: exact text, member matching and the local times.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/LogUtil.h"
#include "platform/log/Log.h"
#include "progress/User.h"

using Core::CurrencyType;
using Core::LocalDateTime;
using Core::User;

namespace {

// Written by hand in the save-file form: member order, "curDict" keys as decimal text (one
// of them no currency type), null token, local times with their offsets.
const char* kSaved =
    R"({"Uid":"5f0c2d3a-8b1e-4c7d-9a2f-6e4b3c1d0a9f","Token":null,"abType":4,"IsA":false,)"
    R"("Currency":{"curDict":{"1":1250,"2":3400,"7":5}},"Level":4,"Node":2,"RandomLevel":0,)"
    R"("RandomCount":0,"RandomNode":0,"TempMoney":60,"TempScore":150,"Health":3,"skin":2,)"
    R"("unlockSkins":[1,3,2],"skinProgress":0.75,"CreateTime":"2024-05-01T21:07:33+08:00",)"
    R"("LastLoginTime":"2023-12-31T23:59:59-05:30","UserName":"","MaxLevel":6,)"
    R"("TutorialDone":true})";

TEST(UserJson, SaveTextRoundTripsByteForByte) {
    std::string why;
    std::optional<User> user = User::FromJson(kSaved, why);
    ASSERT_TRUE(user) << why;
    // Comparing the whole text also pins what the member checks below leave out: the order of
    // members, the null token and the entry under "7", which must survive although it names no
    // currency type.
    EXPECT_EQ(user->ToJson(), kSaved);

    EXPECT_EQ(user->Uid, "5f0c2d3a-8b1e-4c7d-9a2f-6e4b3c1d0a9f");
    EXPECT_FALSE(user->Token.has_value());
    EXPECT_EQ(user->Currency.Get(CurrencyType::Money), 1250);
    EXPECT_EQ(user->Currency.Get(CurrencyType::Score), 3400);
    EXPECT_EQ(user->Currency.Get(CurrencyType::None), 0);
    EXPECT_EQ(user->Level, 4);
    EXPECT_EQ(user->TempScore, 150);
    EXPECT_EQ(user->unlockSkins, (std::vector<int>{1, 3, 2}));
    EXPECT_FLOAT_EQ(user->skinProgress, 0.75f);
    // 21:07:33 at +08:00 is 13:07:33 UTC. The offset is kept in minutes, 8 * 60 = 480, so that the
    // local form can be written again.
    EXPECT_EQ(user->CreateTime, (LocalDateTime{1714568853, 480}));
    // A negative offset moves the instant later: 23:59:59 at -05:30 is 05:29:59 UTC on the next
    // day, with -330 minutes kept.
    EXPECT_EQ(user->LastLoginTime, (LocalDateTime{1704086999, -330}));
    EXPECT_EQ(user->MaxLevel, 6);
    EXPECT_EQ(user->HighestLevel(), 6);
    EXPECT_TRUE(user->TutorialDone);
}

// A save from before the furthest level and the tutorial flag is whole: it reads without a
// word or a repair, the tutorial still to show and its Level the furthest reached.
TEST(UserJson, ASaveFromBeforeTheLaterMembersIsNotARepair) {
    std::string old = kSaved;
    // Cuts from MaxLevel to the end of the text, which takes TutorialDone and the closing brace
    // with it; the brace is then put back.
    old.erase(old.find(R"(,"MaxLevel")"), std::string::npos);
    old += "}";
    nk::LogCapture log;
    Core::LogUtil::Init(Core::LogEnableType::Debug);
    std::string why;
    // Starts as true, so the false expected below proves that FromJson wrote the flag.
    bool repaired = true;
    std::optional<User> user = User::FromJson(old, why, &repaired);
    // Reset before the first ASSERT, which returns from the test on failure and would leave
    // logging set up for later tests.
    Core::LogUtil::ResetForTests();
    ASSERT_TRUE(user) << why;
    EXPECT_FALSE(repaired);
    EXPECT_EQ(log.Count("profile:"), 0);
    // MaxLevel keeps a new profile's 1, and HighestLevel answers with the larger Level, 4.
    EXPECT_EQ(user->MaxLevel, 1);
    EXPECT_EQ(user->HighestLevel(), 4) << "its Level was reached";
    EXPECT_FALSE(user->TutorialDone);

    nk::LogCapture nulls;
    Core::LogUtil::Init(Core::LogEnableType::Debug);
    std::string held = kSaved;
    // 12 is the length of "MaxLevel":6 with its quotes, so exactly the member and its value are
    // replaced.
    held.replace(held.find(R"("MaxLevel":6)"), 12, R"("MaxLevel":null)");
    ASSERT_TRUE(User::FromJson(held, why, &repaired)) << why;
    Core::LogUtil::ResetForTests();
    EXPECT_TRUE(repaired) << "a member held as null is still a damaged save";
    EXPECT_EQ(nulls.Count("profile: MaxLevel null"), 1);
}

// A save without its progress starts that progress where a new player would: on node 1,
// wearing and owning skin 1.
TEST(UserJson, MissingMembersKeepANewProfilesValuesAndUnknownOnesAreIgnored) {
    nk::LogCapture log;
    Core::LogUtil::Init(Core::LogEnableType::Debug);
    std::string why;
    auto user = User::FromJson(R"({"Level":3,"Token":"t0k","Nickname":"x","Currency":{}})", why);
    // Read under the same capture as the partial save, so the count of one "profile: no " line at
    // the end shows that the complete save added none.
    ASSERT_TRUE(User::FromJson(kSaved, why)) << why;
    Core::LogUtil::ResetForTests();
    ASSERT_TRUE(user) << why;
    EXPECT_EQ(user->Level, 3);
    EXPECT_EQ(user->Node, 1);
    EXPECT_EQ(user->skin, 1);
    EXPECT_EQ(user->unlockSkins, (std::vector<int>{1}));
    EXPECT_EQ(user->RandomLevel, 0);
    EXPECT_EQ(user->Uid, "");
    EXPECT_EQ(user->Token, "t0k");
    EXPECT_TRUE(user->Currency.curDict.empty());
    EXPECT_EQ(user->UserName(), "");
    // The absent members are named together in one line, in save order; Level, Token and Currency
    // were present and are not listed.
    EXPECT_EQ(log.Count("profile: no Uid, abType, IsA, Node, RandomLevel"), 1);
    EXPECT_EQ(log.Count("profile: unknown \"Nickname\" in the save; ignored"), 1);
    EXPECT_EQ(log.Count("profile: no "), 1) << "a whole save says nothing";
}

TEST(UserJson, FloatsAreWrittenAsTheyRead) {
    User user;
    user.skinProgress = 0.1f;
    // The comma in the searched text ends the number, so a longer spelling such as 0.100000001
    // would not match.
    EXPECT_NE(user.ToJson().find(R"("skinProgress":0.1,)"), std::string::npos) << user.ToJson();
    user.skinProgress = 0.f;
    EXPECT_NE(user.ToJson().find(R"("skinProgress":0.0,)"), std::string::npos) << user.ToJson();
}

// Score changes first and so stays ahead of Money, although its key is the larger. Its second
// change updates the entry in place, 10 + 5 = 15, and Money starts from zero and falls to -30.
TEST(UserJson, BalancesKeepTheOrderTheirTypesFirstChanged) {
    User user;
    user.Currency.Add(CurrencyType::Score, 10);
    user.Currency.Sub(CurrencyType::Money, 30);  // no lower bound
    user.Currency.Add(CurrencyType::Score, 5);
    EXPECT_NE(user.ToJson().find(R"("curDict":{"2":15,"1":-30})"), std::string::npos);
    user.Currency.Set(CurrencyType::Money, 100);
    EXPECT_EQ(user.Currency.Get(CurrencyType::Money), 100);
}

// "1" and "01" name one currency: the first member's balance is the one read, changed and
// written back, under the plain key.
TEST(UserJson, KeysNamingOneCurrencyKeepOneBalance) {
    nk::LogCapture log;
    Core::LogUtil::Init(Core::LogEnableType::Debug);
    std::string why;
    // "01" comes first and holds 5, so the later "1" with its 7 is dropped with a log line. Adding
    // 10 gives 15, written under "1" in the first entry's place.
    auto user = User::FromJson(R"({"Currency":{"curDict":{"01":5,"2":3,"1":7}}})", why);
    Core::LogUtil::ResetForTests();
    ASSERT_TRUE(user) << why;
    EXPECT_EQ(log.Count("\"1\" names currency 1 again"), 1);
    EXPECT_EQ(user->Currency.Get(CurrencyType::Money), 5);
    user->Currency.Add(CurrencyType::Money, 10);
    EXPECT_NE(user->ToJson().find(R"("curDict":{"1":15,"2":3})"), std::string::npos)
        << user->ToJson();
}

TEST(UserJson, ABrokenFloatIsNeverWrittenAsNull) {
    User user;
    // JSON has no number for infinity or NaN, so both are written as 0.0, which keeps the member a
    // number when the save is read again.
    for (float broken : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        user.skinProgress = broken;
        EXPECT_NE(user.ToJson().find(R"("skinProgress":0.0,)"), std::string::npos) << user.ToJson();
    }
}

// A progress past either end, written by hand or by an older game, would never fill the bar
// again (or never empty it): it reads as the nearer end, and is saved so.
TEST(UserJson, ASkinProgressBeyondEmptyOrFullReadsAsTheNearerEnd) {
    const std::pair<const char*, float> cases[] = {
        {"1e30", 1.f}, {"-1e30", 0.f}, {"1.5", 1.f}, {"-0.25", 0.f}, {"0.5", 0.5f}};
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(written);
        std::string text = kSaved;
        const std::string member = R"("skinProgress":)";
        // Overwrites the four characters of 0.75 in the saved text; another length there would
        // break the JSON around it.
        text.replace(text.find(member) + member.size(), 4, written);
        std::string why;
        std::optional<User> user = User::FromJson(text, why);
        ASSERT_TRUE(user) << why;
        EXPECT_EQ(user->skinProgress, read);
        std::optional<User> again = User::FromJson(user->ToJson(), why);
        ASSERT_TRUE(again) << why;
        EXPECT_EQ(again->skinProgress, read);
    }
}

// Add and Sub return true when the balance took the full amount and false when it was held at an
// end of the range. Reaching an end exactly still counts as full: kMax - 1 plus 1 is exact, plus 5
// is not.
TEST(UserJson, BalancesStopAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int start, add, sub;
        int expected;
        bool exact;
    };
    // Subtracting kMin from 0 would give 2147483648, one above kMax, so it stops at kMax. Negating
    // kMin as an int would overflow, so Sub cannot simply add the negated amount.
    for (const Case& c : std::vector<Case>{
             {kMax - 1, 1, 0, kMax, true},
             {kMax - 1, 5, 0, kMax, false},
             {kMax, kMax, 0, kMax, false},
             {kMin + 1, 0, 1, kMin, true},
             {kMin + 1, 0, 5, kMin, false},
             {0, 0, kMin, kMax, false},
             {-5, kMin, 0, kMin, false},
         }) {
        SCOPED_TRACE(std::to_string(c.start) + " +" + std::to_string(c.add) + " -" +
                     std::to_string(c.sub));
        Core::Currency currency;
        currency.Set(CurrencyType::Money, c.start);
        // Each case sets at most one of the two amounts; a nonzero sub picks Sub, otherwise Add
        // runs.
        bool exact = c.sub ? currency.Sub(CurrencyType::Money, c.sub)
                           : currency.Add(CurrencyType::Money, c.add);
        EXPECT_EQ(currency.Get(CurrencyType::Money), c.expected);
        EXPECT_EQ(exact, c.exact);
    }
}

TEST(LocalDateTime, ReadsAndWritesIsoTimes) {
    struct Case {
        const char* text;
        const char* written;  // nullptr: rejected
    };
    // Z is written back as +00:00 and fractions of a second are dropped. The -00:30 case needs the
    // sign kept although the hours are zero. Rejected are a day missing from that year, a space
    // for the T, an absent offset, hour 24 and trailing text.
    const Case cases[] = {
        {"2024-05-01T21:07:33+08:00", "2024-05-01T21:07:33+08:00"},
        {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00+00:00"},
        {"2024-05-01T21:07:33.1234567+08:00", "2024-05-01T21:07:33+08:00"},
        {"1969-12-31T23:59:59-00:30", "1969-12-31T23:59:59-00:30"},
        {"2023-02-29T10:00:00+01:00", nullptr},
        {"2024-05-01 21:07:33+08:00", nullptr},
        {"2024-05-01T21:07:33", nullptr},
        {"2024-05-01T24:00:00+00:00", nullptr},
        {"2024-05-01T21:07:33+08:00x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto time = LocalDateTime::Parse(c.text);
        if (!c.written) {
            EXPECT_FALSE(time);
            // A rejected text has no time to write, so the checks below would dereference an empty
            // result.
            continue;
        }
        ASSERT_TRUE(time);
        EXPECT_EQ(time->ToIso8601(), c.written);
    }
    // The same instant at two offsets.
    EXPECT_EQ(LocalDateTime::Parse("2024-05-01T13:07:33Z")->unixSeconds,
              LocalDateTime::Parse("2024-05-01T21:07:33+08:00")->unixSeconds);
}

}  // namespace
