// The profile module: first and later starts, currency changes and unreadable saves.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>

#include "assets/ResManager.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/LogUtil.h"
#include "core/ModuleCatalog.h"
#include "core/Modules.h"
#include "gameplay/level/ProgressModules.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "progress/UserModule.h"

namespace fs = std::filesystem;
using Core::CurrencyType;
using Core::Reason;
using Core::UserModule;

namespace {

using CurrencyPayload = Core::GameEvent<CurrencyType, int, bool>;

// Gives each test a data folder, a log capture and an engine of its own, and puts the process-wide
// singletons back afterwards. Only the first test reaches the module through Modules; the others
// build a UserModule on the stack and call Init or CreateUser themselves.
class UserModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and different tests out of each
        // other's folder. It is emptied first, since a run that died early may have left files
        // under a reused id.
        folder_ = fs::temp_directory_path() /
                  (std::string("nk_progress_") + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        nk::Files::SetDataFolder(folder_.string());
        // The capture is in place before logging, the engine and the ResManager are set up, so the
        // log counts in the tests also cover anything those say.
        log_ = std::make_unique<nk::LogCapture>();
        Core::LogUtil::Init(Core::LogEnableType::Debug);
        engine_ = std::make_unique<nk::Engine>();
        engine_->scene().CreateObject("ResManager")->AddComponent<Core::ResManager>();
    }
    void TearDown() override {
        // The engine goes first, while the singletons still stand, and the statics are reset after
        // it. The capture outlives both steps, and the folder is removed last.
        engine_.reset();
        Core::Modules::ResetForTests();
        Core::ModuleCatalog::ResetForTests();
        Core::EventManager::ResetForTests();
        Core::ResManager::ResetForTests();
        Core::LogUtil::ResetForTests();
        log_.reset();
        fs::remove_all(folder_);
    }

    // The suffix is everything after "data", so ".typ.bad.2" gives GameData/data.typ.bad.2.
    fs::path SavePath(const char* suffix = ".typ") const {
        return folder_ / "GameData" / (std::string("data") + suffix);
    }
    void WriteSave(const std::string& text, const char* suffix = ".typ") {
        // An ofstream does not create missing folders, and no module has saved yet when a test
        // plants its file.
        fs::create_directories(folder_ / "GameData");
        // Binary mode keeps the bytes exact for the later comparisons. The stream is a temporary,
        // so the file is flushed and closed before this returns.
        std::ofstream(SavePath(suffix), std::ios::binary) << text;
    }
    std::string ReadSave(const char* suffix = ".typ") const {
        // A failed read becomes "<missing>", so a comparison fails with a readable text instead of
        // touching an empty optional.
        return nk::Files::ReadText(SavePath(suffix).string()).value_or("<missing>");
    }

    fs::path folder_;
    // Held by pointer so that SetUp can choose the data folder before they exist and TearDown can
    // fix the order in which they go.
    std::unique_ptr<nk::LogCapture> log_;
    std::unique_ptr<nk::Engine> engine_;
};

TEST_F(UserModuleTest, FirstStartMakesAProfileThatReachesDiskOnlyOnSave) {
    // Registration has to come before Init, which then leaves the module in its slot.
    Core::RegisterProgressModules();
    Core::Modules::Instance().Init();
    UserModule* module = Core::Modules::Instance().UserModule;
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetModuleKey(), Core::ModuleKey::User);
    const Core::User* user = module->GetUser();
    ASSERT_NE(user, nullptr);

    EXPECT_EQ(user->Level, 1);
    EXPECT_EQ(user->Node, 1);
    EXPECT_EQ(user->skin, 1);
    EXPECT_EQ(user->unlockSkins, std::vector<int>{1});
    EXPECT_EQ(user->RandomLevel, 0);
    EXPECT_EQ(user->Health, 0);
    EXPECT_EQ(module->GetCurrency(CurrencyType::Money), 0);
    EXPECT_EQ(module->GetCurrency(CurrencyType::Score), 0);
    // Either group is right for a new profile, so the test accepts both.
    EXPECT_TRUE(user->abType == 4 || user->abType == 5);
    // The pattern is the layout of a version 4 UUID: the third group starts with the version digit
    // 4, and the fourth with 8, 9, a or b, whose top two bits are 10.
    EXPECT_TRUE(std::regex_match(
        user->Uid,
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << user->Uid;
    EXPECT_FALSE(user->Token.has_value());
    // Five seconds of slack cover a slow run between Init and this line.
    EXPECT_LE(std::abs(user->CreateTime.unixSeconds - std::time(nullptr)), 5);
    // Init makes the profile in memory only. Nothing may be on disk until Save, whose output must
    // then equal ToJson byte for byte.
    EXPECT_FALSE(fs::exists(SavePath()));

    Core::Modules::Instance().Save();
    EXPECT_EQ(ReadSave(), user->ToJson());
    EXPECT_EQ(log_->Count("[ERROR]"), 0);
}

TEST_F(UserModuleTest, LaterStartLoadsTheSaveAndStampsThisStart) {
    // The values checked below differ from those of a new profile (Level 6 against 1, money 700
    // against 0), so falling back to a new one cannot pass for a load.
    const std::string saved =
        R"({"Uid":"0b6f3e0e-1c1a-4d55-8b0a-2a1f9d3c4e5f","Token":null,"abType":5,"IsA":true,)"
        R"("Currency":{"curDict":{"1":700}},"Level":6,"Node":2,"RandomLevel":0,"RandomCount":0,)"
        R"("RandomNode":0,"TempMoney":80,"TempScore":200,"Health":2,"skin":3,)"
        R"("unlockSkins":[1,3],"skinProgress":0.5,"CreateTime":"2024-05-01T21:07:33+08:00",)"
        R"("LastLoginTime":"2024-04-01T08:00:00+08:00","UserName":""})";
    WriteSave(saved);
    UserModule module;
    // There is no user until Init or CreateUser has run, so callers must expect null before that.
    EXPECT_EQ(module.GetUser(), nullptr);
    module.Init();
    const Core::User* user = module.GetUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Uid, "0b6f3e0e-1c1a-4d55-8b0a-2a1f9d3c4e5f");
    EXPECT_EQ(user->Level, 6);
    EXPECT_EQ(module.GetCurrency(CurrencyType::Money), 700);
    // LastLoginTime comes through as saved. CreateTime is the member Init replaces with the
    // present, so it must no longer be the saved day in 2024.
    EXPECT_EQ(user->LastLoginTime.ToIso8601(), "2024-04-01T08:00:00+08:00");
    EXPECT_LE(std::abs(user->CreateTime.unixSeconds - std::time(nullptr)), 5);
    EXPECT_FALSE(fs::exists(SavePath(".typ.bad")));
}

TEST_F(UserModuleTest, ChangeCurrencyChangesTheBalanceAndAnnouncesIt) {
    std::vector<CurrencyPayload> heard;
    // The listener refers to the local vector and stays registered until TearDown resets the
    // EventManager, so CurrencyChange must not be raised after this body ends.
    Core::EventManager::Instance().AddListener(
        Core::EventType::CurrencyChange,
        Core::Listener::Of(this, "currency", [&heard](const std::any& payload) {
            // any_cast wants the exact payload type; any other instance of GameEvent would throw
            // std::bad_any_cast here.
            heard.push_back(std::any_cast<CurrencyPayload>(payload));
        }));
    UserModule module;
    module.Init();
    // Amounts are passed positive and the flag gives the direction. Money goes 0 + 100 = 100, then
    // 100 - 30 = 70, then 70 - 500 = -430: a balance may go below zero, and CurrencyType::None
    // keeps a balance like any other.
    module.ChangeCurrency(CurrencyType::Money, 100, true, Reason::LevelCompleted);
    module.ChangeCurrency(CurrencyType::Money, 30, false, Reason::BuySkin);
    module.ChangeCurrency(CurrencyType::Money, 500, false, Reason::BuySkin);
    module.ChangeCurrency(CurrencyType::None, 5, true, Reason::None);

    EXPECT_EQ(module.GetCurrency(CurrencyType::Money), -430);
    EXPECT_EQ(module.GetCurrency(CurrencyType::None), 5);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1].Value1, CurrencyType::Money);
    // The event carries the balance after the change, not the amount: 70 here, where 30 was spent.
    EXPECT_EQ(heard[1].Value2, 70);
    EXPECT_FALSE(heard[1].Value3);
    EXPECT_EQ(heard[2].Value2, -430);
    EXPECT_EQ(heard[3].Value1, CurrencyType::None);
    EXPECT_EQ(heard[3].Value2, 5);
    EXPECT_TRUE(heard[3].Value3);

    module.Save();
    // Keys are written in the order the currencies were first changed, so "1" stands before "0";
    // sorted output would not match this text.
    EXPECT_NE(ReadSave().find(R"("curDict":{"1":-430,"0":5})"), std::string::npos) << ReadSave();

    // -430 - 2147483647 would be -2147484077, which is 429 below the smallest int. The balance
    // stops at that limit, the event carries the stopped value, and one log line tells of it.
    module.ChangeCurrency(CurrencyType::Money, std::numeric_limits<int>::max(), false,
                          Reason::BuySkin);
    EXPECT_EQ(heard.back().Value2, std::numeric_limits<int>::min());
    EXPECT_EQ(log_->Count("stopped at -2147483648"), 1);
}

// The id is also the analytics player id. Processes forked from one that made an id already
// (the way app processes start from a common parent) must still make different ones.
TEST_F(UserModuleTest, ForkedProcessesMakeDifferentUids) {
    // Made before any fork, so both children begin with a copy of whatever generator state this
    // call left. If ids came from that state alone, the children would make the same one.
    UserModule parent;
    parent.CreateUser();
    auto uidInAChild = [] {
        // A child's memory is its own after the fork, so its id comes back through a pipe.
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return std::string("no pipe");
        pid_t child = ::fork();
        if (child == 0) {
            UserModule module;
            module.CreateUser();
            const std::string& uid = module.GetUser()->Uid;
            // _Exit ends the child without destructors, exit handlers or a return into the test
            // runner. A normal return would carry on with the test in two processes, and TearDown
            // would remove the folder the parent still uses.
            std::_Exit(::write(pipeEnds[1], uid.data(), uid.size()) == ssize_t(uid.size()) ? 0 : 1);
        }
        ::close(pipeEnds[1]);
        char text[64] = {};
        // The parent's copy of the write end is closed by now. A child that ends without writing
        // therefore gives end of file and "nothing read"; with that copy open, the read would wait
        // for ever.
        ssize_t n = ::read(pipeEnds[0], text, sizeof text - 1);
        ::close(pipeEnds[0]);
        ::waitpid(child, nullptr, 0);
        return n > 0 ? std::string(text, size_t(n)) : std::string("nothing read");
    };
    std::string first = uidInAChild(), second = uidInAChild();
    // 32 hex digits and 4 hyphens make 36. The check also rules out the fallback texts "no pipe"
    // and "nothing read", which could otherwise pass as two different ids.
    EXPECT_EQ(first.size(), 36u) << first;
    EXPECT_NE(first, second);
    EXPECT_NE(first, parent.GetUser()->Uid);
}

// A damaged save must not stop start-up: it is moved aside, never over an older one, and
// the game goes on with a new profile.
TEST_F(UserModuleTest, DamagedSaveIsKeptAsideAndANewProfileStarts) {
    // The first text is no JSON, the second is JSON but no object, and the rest are objects with
    // one value that cannot be taken. 1e39 is a valid JSON number and fits a double, but the
    // largest float is about 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"bad JSON", R"({"Level":)"},
        {"not an object", "[1,2,3]"},
        {"member of the wrong kind", R"({"Level":"one"})"},
        {"currency key not a number", R"({"Currency":{"curDict":{"money":5}}})"},
        {"balance not a number", R"({"Currency":{"curDict":{"1":"lots"}}})"},
        {"skin not an integer", R"({"unlockSkins":[1,2.5]})"},
        {"progress a string", R"({"skinProgress":"half"})"},
        {"progress past the float range", R"({"skinProgress":1e39})"},
        {"time not ISO 8601", R"({"CreateTime":"yesterday"})"},
    };
    // Takes the first free name in advance, so the cases must go on to numbered names and leave
    // this file alone.
    WriteSave("an older damaged save", ".typ.bad");
    int number = 0;
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        // The folder is not cleared between cases, so the kept files pile up: the first case ends
        // in data.typ.bad.1 and the ninth in data.typ.bad.9.
        const std::string kept = ".typ.bad." + std::to_string(++number);
        WriteSave(text);
        log_->Clear();
        UserModule module;
        module.Init();
        ASSERT_NE(module.GetUser(), nullptr);
        EXPECT_EQ(module.GetUser()->Level, 1);
        EXPECT_EQ(module.GetUser()->unlockSkins, std::vector<int>{1});
        EXPECT_EQ(ReadSave(kept.c_str()), text);
        EXPECT_EQ(ReadSave(".typ.bad"), "an older damaged save");
        ASSERT_EQ(log_->Count("[ERROR]"), 1);
        // The comma closes the name, so a longer name that only begins with this one does not
        // count.
        EXPECT_EQ(log_->Count("kept as data" + kept + ","), 1);

        module.Save();
        std::string why;
        // What the new profile writes must be readable by the same parser that turned the damaged
        // text down.
        EXPECT_TRUE(Core::User::FromJson(ReadSave(), why)) << why;
    }
}

// A save read with repairs is played as read, and kept as it was before the first save
// writes over it: what the repair put in place may be far from what the player had.
TEST_F(UserModuleTest, RepairedSaveIsKeptAsideBeforeTheFirstSaveWritesOverIt) {
    const std::string good =
        R"({"Uid":"0b6f3e0e-1c1a-4d55-8b0a-2a1f9d3c4e5f","Token":null,"abType":5,"IsA":true,)"
        R"("Currency":{"curDict":{"1":1234}},"Level":6,"Node":2,"RandomLevel":0,"RandomCount":0,)"
        R"("RandomNode":0,"TempMoney":80,"TempScore":200,"Health":2,"skin":2,)"
        R"("unlockSkins":[1,2],"skinProgress":0.5,"CreateTime":"2024-05-01T21:07:33+08:00",)"
        R"("LastLoginTime":"2024-04-01T08:00:00+08:00","UserName":""})";
    // Replaces the first match, and the text must occur in the good save: a miss would make
    // replace throw std::out_of_range. The opening quote in the patterns matters, since it keeps
    // "Level" from matching inside "RandomLevel".
    auto changed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* label;
        std::string text;
        // Parts of log lines, each expected exactly once. A renamed member calls for two: the
        // known name that is missing and the unknown one found in its place.
        std::vector<std::string> said;
    };
    // Each text is still a JSON object, so it is repaired and not refused. Group 7 needs a repair
    // because a profile's group is 4 or 5.
    const Case cases[] = {
        {"a damaged member name",
         changed("\"Currency\"", "\"Currencu\""),
         {"profile: no Currency in the save", "profile: unknown \"Currencu\" in the save"}},
        {"another damaged name",
         changed("\"unlockSkins\"", "\"ynlockSkins\""),
         {"profile: no unlockSkins in the save", "unknown \"ynlockSkins\""}},
        {"a null member", changed("\"Level\":6", "\"Level\":null"), {"profile: Level null"}},
        {"balances without their map",
         changed("\"curDict\"", "\"curDicT\""),
         {"no Currency.curDict", "unknown Currency.\"curDicT\""}},
        {"a group drawn anew",
         changed("\"abType\":5", "\"abType\":7"),
         {"A/B group 7 is neither A nor B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Frees the plain .typ.bad name again, so the kept file of every case has no number.
        fs::remove_all(folder_ / "GameData");
        WriteSave(c.text);
        log_->Clear();
        UserModule module;
        module.Init();
        ASSERT_NE(module.GetUser(), nullptr);
        // Node is 2 in the save and 1 in a new profile, which tells a repaired save from one that
        // was dropped.
        EXPECT_EQ(module.GetUser()->Node, 2) << "the rest of the save is played";
        for (const std::string& line : c.said) EXPECT_EQ(log_->Count(line), 1) << line;
        EXPECT_EQ(log_->Count("[ERROR]"), 0);
        // A refused save is moved during Init; a repaired one stays where it is until Save is
        // about to replace it.
        EXPECT_FALSE(fs::exists(SavePath(".typ.bad"))) << "nothing is moved before a save";

        module.Save();
        EXPECT_EQ(ReadSave(".typ.bad"), c.text);
        EXPECT_EQ(log_->Count("before its repair is kept as data.typ.bad"), 1);
        std::string why;
        EXPECT_TRUE(Core::User::FromJson(ReadSave(), why)) << why;
        // The file on disk is now the module's own output, so a second Save has nothing to set
        // aside.
        module.Save();
        EXPECT_FALSE(fs::exists(SavePath(".typ.bad.1"))) << "kept once";
    }

    // A whole save is written over as it is.
    fs::remove_all(folder_ / "GameData");
    WriteSave(good);
    log_->Clear();
    UserModule module;
    module.Init();
    module.Save();
    EXPECT_FALSE(fs::exists(SavePath(".typ.bad")));
    // Shows that the warnings above come from the change made in each case and not from the text
    // they all start from.
    EXPECT_EQ(log_->Count("[WARNING]"), 0);
}

// Whatever one changed byte does to a save, a run either writes back every member it held
// (the start time aside) or keeps the save as it was.
TEST_F(UserModuleTest, NoChangedByteLosesWhatTheSaveHeldWithoutKeepingIt) {
    using Json = nlohmann::ordered_json;
    const std::string good =
        R"({"Uid":"0b6f3e0e-1c1a-4d55-8b0a-2a1f9d3c4e5f","Token":null,"abType":5,"IsA":true,)"
        R"("Currency":{"curDict":{"1":1234,"2":50}},"Level":6,"Node":2,"RandomLevel":0,)"
        R"("RandomCount":0,"RandomNode":0,"TempMoney":80,"TempScore":200,"Health":2,"skin":2,)"
        R"("unlockSkins":[1,2],"skinProgress":0.5,"CreateTime":"2024-05-01T21:07:33+08:00",)"
        R"("LastLoginTime":"2024-04-01T08:00:00+08:00","UserName":""})";
    // The fixed seed repeats the same draws on each run with one standard library. The
    // distributions may draw differently under another library.
    std::mt19937 draw(20240501);
    for (int i = 0; i < 200; ++i) {
        std::string text = good;
        size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(draw);
        // The byte is drawn again until it differs from the old one, so every round really damages
        // the save.
        char was = text[at];
        while (text[at] == was) text[at] = char(std::uniform_int_distribution<int>(0, 255)(draw));
        SCOPED_TRACE(text);
        fs::remove_all(folder_ / "GameData");
        WriteSave(text);
        log_->Clear();
        {
            // The block ends the module's life before the folder is looked at, as at the end of a
            // run.
            UserModule module;
            module.Init();
            module.Save();
        }
        // A kept copy may come from Init, which refuses a save, or from Save, which sets a
        // repaired one aside. Either counts if its bytes equal the damaged text.
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(folder_ / "GameData"))
            kept |= entry.path().filename().string().starts_with("data.typ.bad") &&
                    nk::Files::ReadText(entry.path().string()) == text;
        if (kept) continue;
        // With exceptions off, bad JSON gives a discarded value whose is_object() is false, so the
        // checks below fail with a message instead of throwing.
        Json read = Json::parse(text, nullptr, false);
        Json written = Json::parse(ReadSave(), nullptr, false);
        ASSERT_TRUE(read.is_object()) << "not a profile, and not kept";
        ASSERT_TRUE(written.is_object());
        // Walks what was read, so members the module adds are ignored and a lost one is caught. If
        // the changed byte turns Level 6 into 7, say, then 7 must be written back, unless the file
        // was kept.
        for (auto it = read.begin(); it != read.end(); ++it) {
            if (it.key() == "CreateTime") continue;
            ASSERT_TRUE(written.contains(it.key())) << it.key() << " is gone";
            // Compared as parsed times, so another spelling of the same value is no loss.
            if (it.key() == "LastLoginTime")
                EXPECT_EQ(Core::LocalDateTime::Parse(written[it.key()].get<std::string>()),
                          Core::LocalDateTime::Parse(it.value().get<std::string>()));
            else
                EXPECT_EQ(written[it.key()], it.value()) << it.key();
        }
    }
}

TEST_F(UserModuleTest, AFolderWhereTheSaveShouldBeIsMovedAsideWhole) {
    // Makes data.typ itself a folder, so the path exists but cannot be read as a file. The rename
    // has to carry the inner file along and free the name, or the later Save could not put a file
    // there.
    fs::create_directories(SavePath());
    std::ofstream(SavePath() / "inside") << "kept";
    UserModule module;
    module.Init();
    ASSERT_NE(module.GetUser(), nullptr);
    EXPECT_EQ(module.GetUser()->Level, 1);
    EXPECT_EQ(nk::Files::ReadText((SavePath(".typ.bad") / "inside").string()), "kept");
    EXPECT_EQ(log_->Count("kept as data.typ.bad,"), 1);
    module.Save();
    std::string why;
    EXPECT_TRUE(Core::User::FromJson(ReadSave(), why)) << why;
}

// Root reads and renames whatever the modes say, so these scenarios run in a child process
// that becomes `nobody` first when the tests run as root.
class UnprivilegedSaveTest : public UserModuleTest {
protected:
    // Serves as user id and group id alike.
    static constexpr uid_t kNobody = 65534;

    // Gives the data folder to the user the scenario runs as.
    void HandOver() {
        // Without root the child keeps the same user, who already owns the files. Call this after
        // the files are written and their modes set, and before the scenario starts.
        if (::geteuid() != 0) return;
        for (const auto& e : fs::recursive_directory_iterator(folder_))
            EXPECT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
        // The iterator visits what is inside the folder but not the folder itself, which needs its
        // own call.
        EXPECT_EQ(::chown(folder_.c_str(), kNobody, kNobody), 0);
    }
    // The child's failures are printed on its stderr, which the parent shows.
    template <class Scenario>
    void RunUnprivileged(Scenario scenario) {
        // The scenario runs in a child process, so its modules and log lines are lost to the
        // parent, which sees only the exit code and what is on disk. The empty pattern accepts any
        // stderr.
        EXPECT_EXIT(
            {
                if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                                         ::setuid(kNobody) != 0)) {
                    // Dropping the groups and setting the group id need root, so setuid comes
                    // last. Exit code 2 tells a failed switch of user from a failed scenario,
                    // which gives 1.
                    std::fputs("cannot become nobody\n", stderr);
                    std::_Exit(2);
                }
                ::testing::TestPartResultArray failures;
                {
                    ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
                    scenario();
                }
                for (int i = 0; i < failures.size(); ++i) {
                    // The scoped reporter diverted the scenario's failures into this array, so
                    // they are printed by hand and turned into the exit code.
                    const ::testing::TestPartResult& r = failures.GetTestPartResult(i);
                    std::fprintf(stderr, "%s:%d: %s\n", r.file_name(), r.line_number(),
                                 r.message());
                }
                std::_Exit(failures.size() == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
};

// A save that cannot be read is no first start: it is moved aside, not written over.
TEST_F(UnprivilegedSaveTest, UnreadableSaveIsMovedAsideNotOverwritten) {
    WriteSave(R"({"Level":9})");
    // Without any mode bits even the owner cannot read the file, but a rename needs write
    // permission on the folder only, so it can still be moved aside.
    fs::permissions(SavePath(), fs::perms::none);
    HandOver();
    RunUnprivileged([this] {
        UserModule module;
        module.Init();
        EXPECT_EQ(module.GetUser()->Level, 1);
        EXPECT_EQ(log_->Count("kept as data.typ.bad,"), 1);
        module.Save();
    });
    // A rename leaves the mode alone. The read bit is then given back so that the parent can check
    // the content.
    EXPECT_EQ(fs::status(SavePath(".typ.bad")).permissions(), fs::perms::none);
    fs::permissions(SavePath(".typ.bad"), fs::perms::owner_read);
    EXPECT_EQ(ReadSave(".typ.bad"), R"({"Level":9})");
    std::string why;
    std::optional<Core::User> saved = Core::User::FromJson(ReadSave(), why);
    ASSERT_TRUE(saved) << why;
    EXPECT_EQ(saved->Level, 1);
}

// When the folder refuses the rename, nothing claims the file was kept and nothing is saved
// over it, whether it could not be read or read as no profile.
TEST_F(UnprivilegedSaveTest, SaveThatCannotBeMovedAsideIsLeftAsItIs) {
    const fs::path gameData = folder_ / "GameData";
    for (bool readable : {false, true}) {
        SCOPED_TRACE(readable ? "damaged" : "unreadable");
        WriteSave(R"({"Level":"nine"})");
        if (!readable) fs::permissions(SavePath(), fs::perms::none);
        // Without the write bit on the folder, files in it can be opened but not renamed, created
        // or removed. The text has a Level of the wrong kind, so the readable round is refused as
        // well.
        fs::permissions(gameData, fs::perms::owner_read | fs::perms::owner_exec);
        HandOver();
        RunUnprivileged([this] {
            UserModule module;
            module.Init();
            EXPECT_EQ(module.GetUser()->Level, 1);
            EXPECT_EQ(log_->Count("kept as"), 0);
            EXPECT_EQ(log_->Count("could not be moved aside"), 1);
            // Cleared so that the counts below speak of Save alone, not of what Init logged.
            log_->Clear();
            module.Save();
            EXPECT_EQ(log_->Count("profile not saved"), 1);
            EXPECT_EQ(log_->Count("[ERROR]"), 0) << "no write is even tried";
        });
        // The modes are put back for the reads below, for the next round's WriteSave and for the
        // removal of the folder in TearDown.
        fs::permissions(gameData, fs::perms::owner_all);
        fs::permissions(SavePath(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadSave(), R"({"Level":"nine"})");
        EXPECT_FALSE(fs::exists(SavePath(".typ.bad")));
    }
}

TEST_F(UserModuleTest, EmptySaveIsAFirstStart) {
    // No bytes at all count as no save, although they are not valid JSON either: nothing is set
    // aside and no error is logged, unlike with the cut-off text among the damaged saves.
    WriteSave("");
    UserModule module;
    module.Init();
    ASSERT_NE(module.GetUser(), nullptr);
    EXPECT_EQ(module.GetUser()->Level, 1);
    EXPECT_FALSE(fs::exists(SavePath(".typ.bad")));
    EXPECT_EQ(log_->Count("[ERROR]"), 0);
}

}  // namespace
