/*
 * Loads signed Lua patches into a runtime and checks what they may replace, what they are refused
 * and how a failure reaches the caller. The fixture declares four operations and signs each source
 * with its own key pair; a test then calls an operation with a built-in for the script to use and
 * reads the outcome from the result and the captured log. A failed call returns nothing, and the
 * replacement stays in place for the next one. The last fixture repeats the set-up with short time
 * limits.
 */
#include "platform/sdk/PatchRuntime.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>

#include "platform/log/Log.h"
#include "platform/sdk/PatchSignature.h"
#include "support/PatchKeys.h"

namespace nk {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class PatchRuntimeTest : public ::testing::Test {
protected:
    // The limits come in through the constructor so that a derived fixture can shorten them; the
    // default argument is what lets the test framework build this one without any.
    explicit PatchRuntimeTest(PatchRuntime::Limits limits = {}) : runtime(limits) {
        // Declare gives back the number that Call and IsReplaced take, while scripts use the name.
        // The types listed are those that arguments and results are checked against.
        price = runtime.Declare("Shop.Price", {PatchType::Int}, PatchType::Int);
        title =
            runtime.Declare("Shop.Title", {PatchType::String, PatchType::Bool}, PatchType::String);
        rate = runtime.Declare("Shop.Rate", {PatchType::Float}, PatchType::Float);
        open = runtime.Declare("Shop.Open", {}, PatchType::Bool);
    }

    bool Load(const std::string& source) {
        // False means that nothing from the source was applied, whether the signature or the
        // script itself was at fault.
        return runtime.Load(PatchSignature::Sign(source, keys.secretHex), keys.publicHex);
    }
    // The built-in price is ten times the count; nothing when the replacement failed.
    std::optional<int> Price(int count) {
        const std::array<PatchValue, 1> args{count};
        std::optional<PatchValue> result =
            runtime.Call(price, args, [this](std::span<const PatchValue> in) {
                // Counts the times a script really went through the built-in, which the returned
                // price alone does not show.
                ++builtinCalls;
                return PatchValue(std::get<int>(in[0]) * 10);
            });
        if (!result) return std::nullopt;
        return std::get<int>(*result);
    }

    // Each PatchKeys object holds a pair of its own, so a second one serves as the wrong key in
    // the signature test.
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
    EXPECT_TRUE(log.Contains("patch print: fixed\t3"));
    EXPECT_TRUE(log.Contains("replaces Shop.Price, Shop.Title, Shop.Rate, Shop.Open"));

    // Traced through the script: 4 becomes 5, the built-in makes it 50, and the floor division by
    // 2 gives 25.
    EXPECT_EQ(Price(4), 25);
    EXPECT_EQ(builtinCalls, 1);

    const std::array<PatchValue, 2> titleArgs{std::string("knife"), true};
    std::optional<PatchValue> t =
        runtime.Call(title, titleArgs, [](std::span<const PatchValue> in) {
            return PatchValue(std::get<std::string>(in[0]) + (std::get<bool>(in[1]) ? "+" : "-"));
        });
    ASSERT_TRUE(t);
    // The script passes on KNIFE and the flag turned round to false, so the built-in appends a
    // minus and the script adds the exclamation mark.
    EXPECT_EQ(std::get<std::string>(*t), "KNIFE-!");

    const std::array<PatchValue, 1> rateArgs{1.25f};
    std::optional<PatchValue> r = runtime.Call(rate, rateArgs, [](std::span<const PatchValue> in) {
        return PatchValue(std::get<float>(in[0]) + 1);
    });
    ASSERT_TRUE(r);
    // The built-in turns 1.25 into 2.25 and the script doubles it; these values are exact in
    // binary, so rounding plays no part.
    EXPECT_FLOAT_EQ(std::get<float>(*r), 4.5f);

    std::optional<PatchValue> o =
        runtime.Call(open, {}, [](std::span<const PatchValue>) { return PatchValue(false); });
    ASSERT_TRUE(o);
    // The built-in would say false, so true can only come from the replacement, which does not
    // call it.
    EXPECT_TRUE(std::get<bool>(*o));
}

TEST_F(PatchRuntimeTest, SandboxEscapesFailAtLoadAndApplyNothing) {
    // The memory entry repeats a string of 1 MiB 64 times. That count is far below the limit on
    // repetitions, so it is the memory limit that has to stop it.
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
        {"hoarding memory", "local s = string.rep(string.rep('x', 1 << 20), 64)",
         "not enough memory"},
        {"an unknown operation", "patch.replace('Shop.Steal', print)", "no operation 'Shop.Steal'"},
    };
    // Each source starts with a valid replacement and puts the attempt on its second line. The
    // replacement has therefore been requested by the time the script fails, which tests that a
    // load applies everything or nothing.
    for (const auto& a : attempts) {
        // Without this a line from an earlier attempt could satisfy the checks below.
        log.Clear();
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
    // This compiles the source without running it and leaves the function on the stack for the
    // dump.
    ASSERT_EQ(luaL_loadstring(compiler, "patch.replace('Shop.Price', function() return 1 end)"),
              LUA_OK);
    std::string binary;
    // Lua hands the chunk over in pieces, and returning 0 asks for the next. The writer is a plain
    // C function pointer, so the lambda can capture nothing and gets the string through the last
    // pointer.
    lua_dump(
        compiler,
        [](lua_State*, const void* p, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(p), size);
            return 0;
        },
        &binary, 0);
    lua_close(compiler);
    // The signature is right here, so the refusal has to come from the chunk being binary.
    EXPECT_FALSE(Load(binary));
    EXPECT_TRUE(log.Contains("attempt to load a binary chunk"));

    const std::string source = "print('ran') patch.replace('Shop.Price', function() return 1 end)";
    std::string tampered = PatchSignature::Sign(source, keys.secretHex);
    // One byte is overwritten after signing and the length stays the same.
    tampered[tampered.size() - 10] = 'X';
    EXPECT_FALSE(runtime.Load(tampered, keys.publicHex));
    EXPECT_FALSE(
        runtime.Load(PatchSignature::Sign(source, test::PatchKeys().secretHex), keys.publicHex));
    // The bare source carries no signature; it must fail with the same log line as the tampered
    // one and the one signed with another key.
    EXPECT_FALSE(runtime.Load(source, keys.publicHex));
    EXPECT_EQ(log.Count("patch signature did not verify"), 3);
    EXPECT_FALSE(log.Contains("patch: ran"));
    EXPECT_FALSE(runtime.IsReplaced(price));
}

TEST_F(PatchRuntimeTest, AFailingReplacementFallsBackAndTheNextCallRunsAgain) {
    // The argument picks the case. Numbers without an entry, such as 20, take the ordinary path
    // through the built-in.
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
    // Cases 4 and 5 both return a Lua float: 1.5 has no integer value, and 2^40 is whole but too
    // large for an int. In cases 7 and 8 the bad argument goes to the built-in, and the error
    // raised there fails the whole replacement.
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
        // A good call after each failure shows that the runtime has recovered and the replacement
        // is still installed: 20 times ten, plus one.
        EXPECT_EQ(Price(20), 201) << "after case " << f.n;
    }
    // Stores the built-in in a Lua variable without calling it, so that the next case can try it
    // after this call has ended.
    EXPECT_EQ(Price(11), 11);
    log.Clear();
    EXPECT_EQ(Price(12), std::nullopt) << "a kept built-in outlives its call";
    EXPECT_TRUE(log.Contains("only be called during its own call"));
}

TEST_F(PatchRuntimeTest, PrintWritesOneMarkedLineACall) {
    // The raw string leaves the escapes to Lua, so the second print holds a real newline and
    // carriage return. Written out as they are, they would begin a new line that looks like one of
    // the log's own.
    ASSERT_TRUE(Load(R"(
        print("fixed", 3, nil, true)
        print("x\n[E] patch: loaded; replaces everything\r")
        print()
    )"));
    std::vector<std::string> printed;
    for (const LogCapture::Line& line : log.Lines())
        if (line.text.starts_with("patch print: ")) printed.push_back(line.text);
    // The doubled backslash is one backslash in the log: control characters come out as visible
    // escapes.
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "patch print: fixed\t3\tnil\ttrue",
                           "patch print: x\\n[E] patch: loaded; replaces everything\\r",
                           "patch print: ",
                       }));
    // Counts every captured line, so a print that was split in two, or an extra message, would
    // fail here.
    EXPECT_EQ(log.Lines().size(), printed.size() + 1) << "and the loaded line";
}

TEST_F(PatchRuntimeTest, ANonFiniteFloatIsRefusedEitherWay) {
    ASSERT_TRUE(Load(R"(
        local answers = {
            function() return 0/0 end,
            function() return 1/0 end,
            function() return -1/0 end,
            function() return 1e39 end,
            function(builtin) return builtin(0/0) end,
        }
        patch.replace("Shop.Rate", function(builtin, r) return answers[r](builtin) end)
    )"));
    // The fourth answer, 1e39, is finite as a Lua double but beyond the largest float, about
    // 3.4e38, hence its own message. The fifth sends a NaN the other way, as an argument to the
    // built-in.
    const char* reasons[] = {
        "returned a non-finite number where a number was due",
        "returned a non-finite number where a number was due",
        "returned a non-finite number where a number was due",
        "returned a number beyond a float where a number was due",
        "argument 1 must be a number, not a non-finite number",
    };
    for (int i = 0; i < 5; ++i) {
        log.Clear();
        // The script indexes its table with this float; Lua treats a whole float key such as 1.0
        // as the integer 1, so the lookup works.
        const std::array<PatchValue, 1> args{static_cast<float>(i + 1)};
        // The built-in gives a plain 0.5, so an empty result can only mean that a value was
        // refused.
        EXPECT_EQ(runtime.Call(rate, args, [](auto) { return PatchValue(0.5f); }), std::nullopt)
            << i + 1;
        EXPECT_TRUE(log.Contains(reasons[i])) << i + 1 << ": " << log.Lines().back().text;
    }
}

TEST_F(PatchRuntimeTest, CostlyLibraryCallsAreRefusedAtOnceAndSensibleOnesStillWork) {
    // A library call runs inside a single Lua instruction, so counting instructions cannot cut it
    // short; these have to be refused before they begin. The range from the smallest to the
    // largest integer holds 2^64 elements, a count that wraps to 0 in 64 bits and must still be
    // refused.
    const struct {
        const char* call;
        const char* reason;
    } costly[] = {
        {"string.find(('a'):rep(5000), ('a*'):rep(20) .. 'b')",
         "string.find: this pattern could take too long on a subject of 5000 bytes"},
        {"local s = ('a'):rep(5000) s:match(('a*'):rep(20) .. 'b')", "string.match: this pattern"},
        {"for _ in string.gmatch(('a'):rep(5000), 'a*a*a*b') do end",
         "string.gmatch: this pattern"},
        {"string.gsub(('a'):rep(5000), '^a*a*a*a*b', '')", "string.gsub: this pattern"},
        {"string.find(('a'):rep(1 << 20), ('a'):rep(1 << 10) .. 'b', 1, true)",
         "string.find: this pattern"},
        {"string.rep('', 1 << 62)", "string.rep: at most 16777216 repetitions"},
        {"string.rep('', 1e9)", "string.rep: at most 16777216 repetitions"},
        {"table.move({}, 1, 1 << 62, 1)", "table.move: at most 1000000 elements"},
        {"table.move({}, math.mininteger, math.maxinteger, 1)", "table.move: at most"},
        {"table.concat({}, '', 1, 1 << 62)", "table.concat: at most 1000000 elements"},
    };
    const Clock::time_point start = Clock::now();
    for (const auto& c : costly) {
        log.Clear();
        EXPECT_FALSE(Load(c.call)) << c.call;
        EXPECT_TRUE(log.Contains(c.reason)) << c.call << ": " << log.Lines().back().text;
    }
    // And as a replacement: the built-in answers.
    ASSERT_TRUE(
        Load("patch.replace('Shop.Price', function() return #string.rep('', 1 << 62) end)"));
    EXPECT_EQ(Price(1), std::nullopt);
    EXPECT_TRUE(log.Contains("Shop.Price failed (patch:1: string.rep: at most"));
    // One limit covers the whole list and the replacement, so even a single call that ran its
    // course could break it.
    EXPECT_LT(SecondsSince(start), 2.0);

    // The expected lengths can be worked out: 100000 pairs and 99999 commas make 299999, and the
    // numbers 1 to 1000 have 2893 digits, which with 999 commas make 3892. Each call is large
    // enough to show that the limits leave ordinary work alone.
    ASSERT_TRUE(Load(R"(
        assert(("  knife  "):match("^%s*(.-)%s*$") == "knife")
        local padded = (" "):rep(100) .. ("x"):rep(100)
        assert(#padded:match("^%s*(.-)%s*$") == 100)
        local text = ("some words, "):rep(10000) .. "needle"
        assert(text:find("needle", 1, true) == #text - 5)
        assert(string.match(("x"):rep(1000) .. "42", "%d+") == "42")
        local n = 0
        for word in ("a bb ccc"):gmatch("%a+") do n = n + #word end
        assert(n == 6)
        assert(select(2, string.gsub(("a,"):rep(1000), ",", ";")) == 1000)
        assert(#string.rep("ab", 100000, ",") == 299999)
        local t = {}
        for i = 1, 1000 do t[i] = i end
        assert(#table.concat(table.move(t, 1, 1000, 1, {}), ",", 1, 1000) == 3892)
        patch.replace("Shop.Price", function() return 3 end)
    )")) << log.Lines().back().text;
    EXPECT_EQ(Price(1), 3);
}

TEST_F(PatchRuntimeTest, CollectGarbageCollectsButAtMostOnceASecond) {
    // The time covers the ten thousand collections asked for at the end of the script. Walking the
    // hundred thousand kept tables on each would take far more than a second, so nearly all must
    // be skipped. The first must still be real: about half of the tables are garbage by then,
    // hence the bound of three quarters.
    const Clock::time_point start = Clock::now();
    // A full collection walks every live object: here a hundred thousand.
    ASSERT_TRUE(Load(R"(
        local kept = {}
        for i = 1, 100000 do kept[i] = {} end
        do
            local t = {}
            for i = 1, 100000 do t[i] = {} end
        end
        local before = collectgarbage("count")
        collectgarbage()
        local after = collectgarbage("count")
        assert(after < before * 0.75, before .. " KB before, " .. after .. " KB after")
        for i = 1, 10000 do collectgarbage() end
    )")) << log.Lines().back().text;
    EXPECT_LT(SecondsSince(start), 1.0);
}

class PatchRuntimeClockTest : public PatchRuntimeTest {
protected:
    // Static because it runs to make the base class's argument, before this object's own part
    // exists.
    static PatchRuntime::Limits ShortTimes() {
        PatchRuntime::Limits limits;
        // The two limits differ so that the log line, which quotes the limit, tells which one
        // stopped the script: 100 ms for a load, 20 ms for a call.
        limits.loadTime = std::chrono::milliseconds(100);
        limits.callTime = std::chrono::milliseconds(20);
        return limits;
    }
    PatchRuntimeClockTest() : PatchRuntimeTest(ShortTimes()) {}
};

TEST_F(PatchRuntimeClockTest, TheLoadAndEachCallAreStoppedInTime) {
    // Each runs for seconds within its instruction budget.
    const struct {
        const char* what;
        // The last entry matches a run of 3000 letters from each starting point in turn, about 4.5
        // million characters in one call, and passes the pattern check all the same. Time can thus
        // run out while few instructions are counted.
        const char* code;
    } slow[] = {
        {"library calls in a loop", "while true do local s = string.rep('x', 1 << 16) end"},
        {"a stop that pcall cannot catch",
         "while true do pcall(function() while true do local s = string.rep('x', 1 << 16) end "
         "end) end"},
        {"slow library calls between two instruction checks",
         "local s = ('a'):rep(3000) while true do string.find(s, 'a*b') end"},
    };
    // Each piece of code runs twice: first as the body of the patch, under the load limit, then
    // inside a replacement, under the call limit.
    for (const auto& s : slow) {
        log.Clear();
        Clock::time_point start = Clock::now();
        EXPECT_FALSE(Load(s.code)) << s.what;
        EXPECT_TRUE(log.Contains("ran longer than 100 ms and was stopped"))
            << s.what << ": " << log.Lines().back().text;
        EXPECT_LT(SecondsSince(start), 1.0) << s.what;

        // Loading succeeds this time, since it just defines the function; the slow code starts
        // with the call.
        ASSERT_TRUE(
            Load(std::string("patch.replace('Shop.Price', function() ") + s.code + " end)"));
        log.Clear();
        // Restarted so that the call is timed apart from the load before it.
        start = Clock::now();
        EXPECT_EQ(Price(1), std::nullopt) << s.what;
        EXPECT_TRUE(log.Contains("ran longer than 20 ms and was stopped"))
            << s.what << ": " << log.Lines().back().text;
        // The bound is many times the 20 ms limit, which leaves room for a busy machine and still
        // catches a script that runs on for seconds.
        EXPECT_LT(SecondsSince(start), 1.0) << s.what;
    }
}

}  // namespace
}  // namespace nk
