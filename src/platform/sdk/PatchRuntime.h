#pragma once
// The hot-patch runtime: runs a signed Lua 5.4 patch that replaces operations the game has
// declared by name. The game stays in charge of what can be patched; a patch only says
//
//   patch.replace("RoleModule.GetSkinPrice", function(builtin, owned)
//       return builtin(owned) // 2
//   end)
//
// and gets the game's own code as `builtin`, callable with the operation's arguments.
//
// What a patch can reach: print (to the game log, one line a call, marked as the patch's),
// pairs, ipairs, next, type, tostring, tonumber, select, error, assert, pcall, the string
// (without dump), table and math libraries, os.time, os.clock and collectgarbage("count"/
// "collect", a full collection at most once a second). No files, processes, environment,
// modules, debug library or loading of code: a patch is source text only. Every entry (the
// load, each call) has an instruction budget and a time limit, and the whole state a memory
// cap; the library calls whose cost grows with an argument are bounded too (PatchCosts). So
// a patch that loops or hoards is stopped with an error, never a hung frame.
//
// A failing patch never takes the game down: a load that errors applies none of its
// replacements, and a replacement that errors, or answers with the wrong type, a float that
// is not finite or a value outside its range, is logged and the caller runs the built-in
// instead (which may then have run twice: patch value operations, not ones with side effects).

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct lua_State;
struct lua_Debug;

namespace nk {

// The types an operation's arguments and result can have; the order is PatchValue's.
enum class PatchType { Bool, Int, Float, String };
using PatchValue = std::variant<bool, int, float, std::string>;
// The built-in of an operation, called with arguments of the declared types.
using PatchBuiltin = std::function<PatchValue(std::span<const PatchValue>)>;
// The values a replacement may answer with, for an int or float result; a float answer must
// be finite in any case.
struct PatchRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

class PatchRuntime {
public:
    struct Limits {
        size_t memoryBytes = 16u << 20;
        long loadInstructions = 10'000'000;  // running the patch's top level
        long callInstructions = 1'000'000;   // one call of a replacement (about a millisecond)
        // The same entries in time, for what the instructions do not count (library calls).
        std::chrono::milliseconds loadTime{2000};
        std::chrono::milliseconds callTime{50};
    };

    explicit PatchRuntime(Limits limits);
    PatchRuntime() : PatchRuntime(Limits{}) {}
    ~PatchRuntime();
    PatchRuntime(const PatchRuntime&) = delete;
    PatchRuntime& operator=(const PatchRuntime&) = delete;

    // Makes `name` replaceable; returns its index for IsReplaced and Call.
    size_t Declare(std::string name, std::vector<PatchType> params, PatchType result,
                   PatchRange range = {});
    // Verifies `signedBytes` (see PatchSignature) with `publicKeyHex` and runs the patch.
    // False, with an error line, when it is refused or fails; the earlier replacements stay.
    bool Load(std::string_view signedBytes, std::string_view publicKeyHex);

    bool IsReplaced(size_t op) const { return ops_[op].ref != kNoRef; }
    // The replacement's result; nothing (with an error line) when it fails or the
    // operation is not replaced. `args` must have the declared types.
    std::optional<PatchValue> Call(size_t op, std::span<const PatchValue> args,
                                   const PatchBuiltin& builtin);

private:
    static constexpr int kNoRef = -2;
    struct Operation {
        std::string name;
        std::vector<PatchType> params;
        PatchType result;
        PatchRange range;
        int ref = kNoRef;
    };
    struct CallContext;

    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);
    static void CountInstructions(lua_State* L, lua_Debug*);
    static PatchRuntime& Of(lua_State* L);
    static int Guarded(lua_State* L);
    static int CollectGarbage(lua_State* L);
    static int Replace(lua_State* L);
    static int ProtectedCall(lua_State* L);
    static int RunCall(lua_State* L);
    static int CallBuiltin(lua_State* L);
    void BuildSandbox();
    void Unref(int ref);
    void Begin(long instructions, std::chrono::milliseconds time);
    void CheckTime(lua_State* L);

    Limits limits_;
    size_t memoryUsed_ = 0;
    long budget_ = 0;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::chrono::milliseconds entryTime_{0};
    bool stopped_ = false;  // the entry ran out of instructions or time
    std::optional<std::chrono::steady_clock::time_point> lastCollection_;
    int depth_ = 0;
    lua_State* L_ = nullptr;
    int sandboxRef_ = kNoRef;
    std::vector<Operation> ops_;
    std::vector<int> pending_;  // replacements of the load in progress
    bool loading_ = false;
};

}  // namespace nk
