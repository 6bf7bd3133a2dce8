/*
 * Loads signed Lua patches that replace named operations and checks what a call gives back when
 * the replacement works and when it fails. The fixture declares four operations with their
 * argument and result types; Load signs a source with the fixture's key, and the runtime verifies
 * it, runs the script and applies its replacements if the whole script succeeds. Call then hands
 * the replacement the C++ built-in as its first Lua argument. An empty result means that the
 * replacement failed, and the reason is in the log, which is why the tests look for pieces of its
 * lines.
 */
#include "platform/sdk/PatchRuntime.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "platform/log/Log.h"
#include "platform/sdk/PatchSignature.h"
#include "support/PatchKeys.h"

namespace nk {
namespace {

class PatchRuntimeTest : public ::testing::Test {
protected:
    // The operations have to be declared before a load, since a patch that names an unknown one is
    // rejected. The numbers returned are the handles that Call and IsReplaced take.
    PatchRuntimeTest() {
        price = runtime.Declare("Shop.Price", {PatchType::Int}, PatchType::Int);
        title =
            runtime.Declare("Shop.Title", {PatchType::String, PatchType::Bool}, PatchType::String);
        rate = runtime.Declare("Shop.Rate", {PatchType::Float}, PatchType::Float);
        open = runtime.Declare("Shop.Open", {}, PatchType::Bool);
    }

    bool Load(const std::string& source) {
        return runtime.Load(PatchSignature::Sign(source, keys.secretHex), keys.publicHex);
    }
    // The built-in price is ten times the count; nothing when the replacement failed.
    std::optional<int> Price(int count) {
        const std::array<PatchValue, 1> args{count};
        std::optional<PatchValue> result =
            runtime.Call(price, args, [this](std::span<const PatchValue> in) {
                // Counted so that a test can tell a replacement that went through the built-in
                // from one that made up its own answer.
                ++builtinCalls;
                return PatchValue(std::get<int>(in[0]) * 10);
            });
        if (!result) return std::nullopt;
        return std::get<int>(*result);
    }

    test::PatchKeys keys;
    PatchRuntime runtime;
    size_t price = 0, title = 0, rate = 0, open = 0;
    int builtinCalls = 0;
    LogCapture log;
};

TEST_F(PatchRuntimeTest, AReplacementGetsTheBuiltInAndTypedArgumentsOfEveryKind) {
    ASSERT_TRUE(Load(R"(
        patch.replace("Shop.Price", function(builtin, count) return builtin(count + 1) // 2 end)
        patch.replace("Shop.Title", function(builtin, name, sale)
            return builtin(string.upper(name), not sale) .. "!"
        end)
        patch.replace("Shop.Rate", function(builtin, r) return builtin(r) * 2 end)
        patch.replace("Shop.Open", function() return true end)
        print("fixed", 3)
    )"));
    EXPECT_TRUE(log.Contains("patch: fixed\t3"));
    EXPECT_TRUE(log.Contains("replaces Shop.Price, Shop.Title, Shop.Rate, Shop.Open"));

    // The replacement asks the built-in for 4 + 1, gets 50 and halves it; // on two integers stays
    // an integer, so 25 passes as an Int.
    EXPECT_EQ(Price(4), 25);
    EXPECT_EQ(builtinCalls, 1);

    // The replacement passes on "KNIFE" and false, the built-in makes "KNIFE-" of them, and the
    // "!" is added to that.
    const std::array<PatchValue, 2> titleArgs{std::string("knife"), true};
    std::optional<PatchValue> t =
        runtime.Call(title, titleArgs, [](std::span<const PatchValue> in) {
            return PatchValue(std::get<std::string>(in[0]) + (std::get<bool>(in[1]) ? "+" : "-"));
        });
    ASSERT_TRUE(t);
    EXPECT_EQ(std::get<std::string>(*t), "KNIFE-!");

    // 1.25 goes to the built-in unchanged, comes back as 2.25 and is doubled to 4.5.
    const std::array<PatchValue, 1> rateArgs{1.25f};
    std::optional<PatchValue> r = runtime.Call(rate, rateArgs, [](std::span<const PatchValue> in) {
        return PatchValue(std::get<float>(in[0]) + 1);
    });
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(std::get<float>(*r), 4.5f);

    // This replacement never calls the built-in, whose answer would be false.
    std::optional<PatchValue> o =
        runtime.Call(open, {}, [](std::span<const PatchValue>) { return PatchValue(false); });
    ASSERT_TRUE(o);
    EXPECT_TRUE(std::get<bool>(*o));
}

TEST_F(PatchRuntimeTest, SandboxEscapesFailAtLoadAndApplyNothing) {
    // Removed functions are reported by name, while loops and large allocations run into limits: 1
    // << 30 asks for a string of 1 GiB. The loop inside pcall checks that a script cannot catch
    // the stop and carry on.
    const struct {
        const char* what;
        const char* attempt;
        const char* reason;  // a piece of the error line
    } attempts[] = {
        {"io", "io.open('/etc/passwd')", "global 'io'"},
        {"os.execute", "os.execute('true')", "field 'execute'"},
        {"os.remove", "os.remove('/tmp/x')", "field 'remove'"},
        {"os.rename", "os.rename('/tmp/x', '/tmp/y')", "field 'rename'"},
        {"os.getenv", "os.getenv('HOME')", "field 'getenv'"},
        {"os.exit", "os.exit(1)", "field 'exit'"},
        {"require", "require('io')", "global 'require'"},
        {"package", "package.loadlib('libc.so.6', 'system')", "global 'package'"},
        {"dofile", "dofile('/etc/passwd')", "global 'dofile'"},
        {"loadfile", "loadfile('/etc/passwd')", "global 'loadfile'"},
        {"load", "load('return 1')", "global 'load'"},
        {"string.dump", "string.dump(print)", "field 'dump'"},
        {"dump through a string's metatable", "local s = ''; s.dump(print)", "field 'dump'"},
        {"debug", "debug.getregistry()", "global 'debug'"},
        {"rawget on the real globals", "rawget(_G, 'io')", "global 'rawget'"},
        {"stopping the collector", "collectgarbage('stop')", "only \"count\" and \"collect\""},
        {"an endless loop", "while true do end", "ran too long"},
        {"an endless loop that catches its own stop",
         "while true do pcall(function() while true do end end) end", "ran too long"},
        {"hoarding memory", "local s = string.rep('x', 1 << 30)", "not enough memory"},
        {"an unknown operation", "patch.replace('Shop.Steal', print)", "no operation 'Shop.Steal'"},
    };
    for (const auto& a : attempts) {
        log.Clear();
        // Each script makes a valid replacement before its attempt. If replacements took effect as
        // they were made, Shop.Price would be left replaced by a patch that failed to load.
        const std::string source =
            std::string("patch.replace('Shop.Price', function() return 1 end)\n") + a.attempt;
        EXPECT_FALSE(Load(source)) << a.what;
        EXPECT_TRUE(log.Contains("failed to load")) << a.what;
        EXPECT_TRUE(log.Contains(a.reason)) << a.what << ": " << log.Lines().back().text;
        EXPECT_FALSE(runtime.IsReplaced(price)) << a.what << " applied its replacement";
    }
    // The runtime is still sound after all of that.
    ASSERT_TRUE(Load("patch.replace('Shop.Price', function() return 7 end)"));
    EXPECT_EQ(Price(1), 7);
}

TEST_F(PatchRuntimeTest, BinaryChunksAndBadSignaturesNeverRun) {
    // A chunk precompiled by a stock Lua, signed with the right key.
    lua_State* compiler = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(compiler, "patch.replace('Shop.Price', function() return 1 end)"),
              LUA_OK);
    std::string binary;
    lua_dump(
        compiler,
        [](lua_State*, const void* p, size_t size, void* out) {
            // lua_dump hands the chunk over in pieces, so they are appended; returning 0 tells it
            // to go on.
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &binary, 0);
    lua_close(compiler);
    // The signature is good here, so the refusal comes from the loader, which takes source text
    // and no bytecode.
    EXPECT_FALSE(Load(binary));
    EXPECT_TRUE(log.Contains("attempt to load a binary chunk"));

    const std::string source = "print('ran') patch.replace('Shop.Price', function() return 1 end)";
    std::string tampered = PatchSignature::Sign(source, keys.secretHex);
    tampered[tampered.size() - 10] = 'X';
    // Three ways to fail the signature: a byte changed after signing, a signature by another key
    // pair, and none at all. The missing "ran" line shows that the check comes before any of the
    // script is run.
    EXPECT_FALSE(runtime.Load(tampered, keys.publicHex));
    EXPECT_FALSE(
        runtime.Load(PatchSignature::Sign(source, test::PatchKeys().secretHex), keys.publicHex));
    EXPECT_FALSE(runtime.Load(source, keys.publicHex));
    EXPECT_EQ(log.Count("patch signature did not verify"), 3);
    EXPECT_FALSE(log.Contains("patch: ran"));
    EXPECT_FALSE(runtime.IsReplaced(price));
}

TEST_F(PatchRuntimeTest, AFailingReplacementFallsBackAndTheNextCallRunsAgain) {
    // The count passed to Price picks the case. A count without one gets the built-in's answer
    // plus 1.
    ASSERT_TRUE(Load(R"(
        local kept
        local cases = {
            [1] = function() error("boom") end,
            [2] = function() return "ten" end,
            [3] = function() end,
            [4] = function() return 1.5 end,
            [5] = function() return 2^40 end,
            [6] = function() while true do end end,
            [7] = function(builtin) return builtin("one") end,
            [8] = function(builtin) return builtin() end,
            [9] = function() patch.replace("Shop.Price", print) return 1 end,
            [10] = function() error({}) end,
            [11] = function(builtin) kept = builtin return 11 end,
            [12] = function() return kept(1) end,
        }
        patch.replace("Shop.Price", function(builtin, n)
            if cases[n] then return cases[n](builtin) end
            return builtin(n) + 1
        end)
    )"));
    // Case 3 returns nothing, which counts as nil. Cases 4 and 5 are both numbers but no Int: 1.5
    // has a fraction, and 2^40 is a float too large for 32 bits.
    const struct {
        int n;
        const char* reason;
    } failures[] = {
        {1, "boom"},
        {2, "returned a string where a integer was due"},
        {3, "returned a nil where a integer was due"},
        {4, "returned a number where a integer was due"},
        {5, "returned a number where a integer was due"},
        {6, "ran too long"},
        {7, "argument 1 must be a integer, not a string"},
        {8, "argument 1 must be a integer, not a no value"},
        {9, "only while the patch loads"},
        {10, "an error that is not a string"},
    };
    for (const auto& f : failures) {
        log.Clear();
        EXPECT_EQ(Price(f.n), std::nullopt) << f.n;
        EXPECT_TRUE(log.Contains("Shop.Price failed")) << f.n;
        EXPECT_TRUE(log.Contains(f.reason)) << f.n << ": " << log.Lines().back().text;
        // 20 * 10 + 1: the extra 1 shows that the replacement is still in place after the failure,
        // as the built-in alone would give 200.
        EXPECT_EQ(Price(20), 201) << "after case " << f.n;
    }
    // Has to run before case 12, as it stores its built-in in `kept`. Calling that one later is
    // refused, because a built-in is valid just for the call it was handed to.
    EXPECT_EQ(Price(11), 11);
    log.Clear();
    EXPECT_EQ(Price(12), std::nullopt) << "a kept built-in outlives its call";
    EXPECT_TRUE(log.Contains("only be called during its own call"));
}

}  // namespace
}  // namespace nk
