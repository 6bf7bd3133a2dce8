// The start-up content update against a real release server on 127.0.0.1: releases packed in
// the test from a copy of the built content with the test's own key, whose public half reaches
// the game through NK_PATCH_SIGN_KEY; the shop's price shows which tables and patch it runs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ContentServer.h"
#include "GameRun.h"
#include "ReleasePacker.h"
#include "SigningKey.h"
#include "support/DrippingServer.h"

namespace fs = std::filesystem;

namespace {

// The tap comes ten game seconds in, so a run must last longer than that for the shop to open and
// its price to reach the state.
const std::string kOpenShop = "10 tap GameUI(Clone)/Canvas/Low/MainPanel(Clone)/BtnShop\n";
const std::string kBuiltPrice = "$500";  // Global.skin_base_price, one skin owned

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// Bytes are read as unsigned char because a negative char would index before the digits. 0xAF
// gives 10 and 15, so "af".
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Each test gets a new fixture, hence its own key, server and folders. A test calls Pack to fill
// the served release folder, then Run to start the game against it; repeated runs share data_, so
// a later start finds what an earlier one stored.
class ResUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port. The server starts before anything is packed, so
        // the release folder may not exist yet.
        port_ = server_.Start(0);
        ASSERT_GT(port_, 0);
    }
    void TearDown() override { server_.Stop(); }

    // Packs release `version` from a copy of the built content with skin_base_price `price`
    // and, when `patch` is not empty, the asset "hotfix_patch" holding it.
    void Pack(int version, int price, const std::string& patch = "") {
        // The version in the folder name keeps each release's edits apart, while all of them are
        // packed into the one release folder being served.
        const fs::path content = CopyContent(work_, "content-" + std::to_string(version));
        EditJson(content / "tables/Global.json",
                 [price](nlohmann::json& t) { t["dataList"][0]["skin_base_price"] = price; });
        if (!patch.empty()) {
            fs::create_directories(content / "text");
            // Binary mode keeps the bytes exactly as signed, and the temporary stream closes at
            // the end of the statement, so the file is complete before packing.
            std::ofstream(content / "text/hotfix_patch.lua", std::ios::binary) << patch;
            EditJson(content / "catalog.json", [](nlohmann::json& c) {
                c["assets"].push_back(
                    {{"file", "text/hotfix_patch.lua"}, {"key", "hotfix_patch"}, {"type", "text"}});
            });
        }
        std::ostringstream progress;
        std::string error;
        // A fatal assertion here leaves only this helper; the calling test carries on with its
        // next statement.
        ASSERT_TRUE(nk::tools::ReleasePacker(key_, progress)
                        .Pack(content.string(), release().string(), version, error))
            << error;
    }

    // The signature covers the source alone, not the header line that carries it.
    std::string Signed(const std::string& source) const {
        return "--sig:" + Hex(key_.Sign(source)) + "\n" + source;
    }

    // With the default 260 frames of 0.05 s a run covers 13 s of game time, three past the shop
    // tap, in about 2.6 real seconds at 100 frames a second.
    ScriptedRun Run(std::string url = "", const char* frames = "260") {
        if (url.empty()) url = "http://127.0.0.1:" + std::to_string(port_);
        // The game inherits both variables from this process, so they are set before it starts and
        // cleared afterwards to keep them from later runs.
        setenv("NK_PATCH_SIGN_KEY", key_.PublicHex().c_str(), 1);
        setenv("NK_CONTENT_SERVER_URL", url.c_str(), 1);
        ScriptedRun run = RunScripted(
            data_, kOpenShop,
            {"--headless", "--frames", frames, "--dt", "0.05", "--fps", "100", "--trace-events"});
        unsetenv("NK_PATCH_SIGN_KEY");
        unsetenv("NK_CONTENT_SERVER_URL");
        return run;
    }

    fs::path release() const { return work_.path() / "release"; }

    TempFolder data_;
    TempFolder work_;
    nk::tools::SigningKey key_ = nk::tools::SigningKey::Generate();
    // Built from work_, so it must stay declared after it; members are initialised in declaration
    // order.
    nk::tools::ContentServer server_{(work_.path() / "release").string()};
    int port_ = 0;
};

TEST_F(ResUpdate, ANewReleaseIsDownloadedOnceWithProgressAndItsTablesAreUsed) {
    Pack(2, 900);
    const auto [first, state] = Run();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_FALSE(first.Contains("[error]")) << first.output;
    EXPECT_TRUE(first.Contains("---------------[udpate] start=1")) << first.output;
    const size_t sizeAt = first.Find("------------[update] totalSize=");
    ASSERT_NE(sizeAt, std::string::npos) << first.output;
    // 31 is the length of the searched prefix, so this cuts out the digits between "totalSize="
    // and the line's end.
    const std::string total =
        first.output.substr(sizeAt + 31, first.output.find('\n', sizeAt) - sizeAt - 31);
    EXPECT_GT(std::stoll(total), 0);
    EXPECT_TRUE(first.Contains("------------[update] download curLoadSize=0\n")) << first.output;
    // The trailing newline makes the match exact: a total of 1234 must not be satisfied by 12345.
    EXPECT_TRUE(first.Contains("------------[update] download end curLoadSize=" + total + "\n"));
    EXPECT_EQ(Count(first.output, "event ResUpdateFinish"), 1u);
    EXPECT_TRUE(first.Contains("---------------[udpate] end=Succeeded")) << first.output;
    // The update is over before the tables load.
    EXPECT_LT(first.Find("end=Succeeded"), first.Find("event ConfigLoaded"));
    EXPECT_EQ(state["shop"]["price"], "$900") << first.output;

    // The next start is up to date and plays the cached release.
    const auto [second, again] = Run();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const char* line : {"---------------[udpate] init", "---------------[udpate] checkcatalog",
                             "---------------[udpate] start=0"})
        EXPECT_TRUE(second.Contains(line)) << line;
    // The log has two tag spellings: "[udpate]" marks the stages, "[update]" the sizes and
    // downloads. A start with nothing to fetch still prints the former but none of the latter.
    EXPECT_FALSE(second.Contains("[udpate] catalogs")) << second.output;
    EXPECT_FALSE(second.Contains("[update]")) << second.output;
    EXPECT_FALSE(second.Contains("ResUpdateFinish")) << second.output;
    EXPECT_EQ(again["shop"]["price"], "$900");
}

TEST_F(ResUpdate, ATamperedPackageIsRefusedAndTheGameStartsOnWhatItHad) {
    Pack(2, 900);
    for (const auto& file : fs::directory_iterator(release() / "packages")) {
        // Searching backwards from position 0 can match only there, which makes this a starts-with
        // test.
        if (file.path().filename().string().rfind("tables-", 0) != 0) continue;
        // Opening for both reading and writing keeps the contents, so one byte changes at offset
        // 10 while the package's size stays the same.
        std::fstream pak(file.path(), std::ios::in | std::ios::out | std::ios::binary);
        pak.seekp(10);
        pak.put('#');
    }
    const auto [run, state] = Run();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("[error] remote content: download of package 'tables'")) << run.output;
    EXPECT_TRUE(run.Contains("---------------[udpate] end=Failed")) << run.output;
    EXPECT_FALSE(run.Contains("ResUpdateFinish")) << run.output;
    EXPECT_EQ(state["shop"]["price"], kBuiltPrice) << run.output;
}

// A server too slow to ever finish the catalogue (yet never quiet long enough to time out)
// holds start-up for the check's few seconds, then the game starts on its built content.
TEST_F(ResUpdate, ASlowServerHoldsStartUpOnlyForTheCheck) {
    Pack(2, 900);
    nktest::DrippingServer slow(release());
    ASSERT_GT(slow.port(), 0);
    slow.Drip("/catalog.json");
    // 650 frames at 100 a second take about 6.5 s, outlasting the 5 s in the expected message; the
    // default 260 would end first.
    const auto [run, state] = Run(slow.url(), "650");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains("the content server did not answer within 5 s")) << run.output;
    EXPECT_TRUE(run.Contains("---------------[udpate] start=0")) << run.output;
    EXPECT_LT(run.Find("start=0"), run.Find("event ConfigLoaded")) << run.output;
    EXPECT_TRUE(run.Contains("event GameInited")) << run.output;
}

TEST_F(ResUpdate, OnlyASignedPatchChangesTheGame) {
    // Lua's // is floor division, so the built-in price of 500 becomes 125.
    const std::string source =
        "patch.replace(\"RoleModule.GetSkinPrice\", function(builtin, owned)\n"
        "    return builtin(owned) // 4\n"
        "end)\n";
    struct Case {
        const char* name;
        std::string patch;
        const char* price;
        bool refused;
    };
    std::string tampered = Signed(source);
    // Skipping the three characters "// " lands on the 4. The result is still valid Lua that would
    // give 500 // 8 = 62, so a price of $500 shows that the patch did not run.
    tampered[tampered.find("// 4") + 3] = '8';
    const Case cases[] = {
        {"signed", Signed(source), "$125", false},
        {"unsigned", source, "$500", true},
        {"one byte changed", tampered, "$500", true},
    };
    int version = 1;  // the built content's release
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Versions go 2, 3, 4 because the cases share one data folder and each release must be
        // newer than the last. The packed price stays 500, so only a patch can alter what the shop
        // shows.
        Pack(++version, 500, c.patch);
        const auto [run, state] = Run();
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.Contains("loading patch...")) << run.output;
        EXPECT_EQ(run.Contains("patch signature did not verify"), c.refused) << run.output;
        EXPECT_EQ(run.Contains("load patch success"), !c.refused) << run.output;
        EXPECT_EQ(state["shop"]["price"], c.price) << run.output;
    }
}

// Both patches are correctly signed, so it is the limits on Lua's string functions that stop them.
// The first backtracks through twenty "a*" items looking for a b that never comes; the second asks
// for 2^62 copies of an empty string. The expected "patch:1" and "patch:2" count lines from the
// source, leaving out the signature line.
TEST_F(ResUpdate, ASignedPatchThatWouldHangTheGameIsStoppedAndTheGamePlaysOn) {
    const struct {
        const char* name;
        const char* source;
        const char* reason;
    } cases[] = {
        {"at load", "print(string.find((\"a\"):rep(5000), (\"a*\"):rep(20) .. \"b\"))\n",
         "the patch failed to load (patch:1: string.find: this pattern could take too long"},
        {"in the shop",
         "patch.replace(\"RoleModule.GetSkinPrice\", function()\n"
         "    return #string.rep(\"\", 1 << 62)\n"
         "end)\n",
         "RoleModule.GetSkinPrice failed (patch:2: string.rep: at most"},
    };
    int version = 1;  // the built content's release
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pack(++version, 500, Signed(c.source));
        const auto [run, state] = Run();
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.Contains(c.reason)) << run.output;
        // In the second case the replacement loads but fails when called, and the shop still shows
        // the built-in price.
        EXPECT_EQ(state["shop"]["price"], kBuiltPrice) << run.output;
    }
}

}  // namespace
