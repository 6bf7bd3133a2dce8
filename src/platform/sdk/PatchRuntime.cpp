#include "platform/sdk/PatchRuntime.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/log/Log.h"
#include "platform/sdk/PatchCosts.h"
#include "platform/sdk/PatchSignature.h"

namespace nk {

static_assert(LUA_NOREF == -2);

namespace {

constexpr int kHookEvery = 1000;  // instructions between budget checks
// A full collection takes milliseconds on a full state: at most one a second.
constexpr std::chrono::seconds kCollectEvery{1};

const char* TypeName(PatchType type) {
    switch (type) {
        case PatchType::Bool:
            return "boolean";
        case PatchType::Int:
            return "integer";
        case PatchType::Float:
            return "number";
        case PatchType::String:
            return "string";
    }
    return "?";
}

// Reads the Lua value at `index` as `type` without raising a Lua error.
bool ToValue(lua_State* L, int index, PatchType type, PatchValue& out) {
    switch (type) {
        case PatchType::Bool:
            if (lua_type(L, index) != LUA_TBOOLEAN) return false;
            out.emplace<bool>(lua_toboolean(L, index) != 0);
            return true;
        case PatchType::Int: {
            int isInteger = 0;
            const lua_Integer value =
                lua_type(L, index) == LUA_TNUMBER ? lua_tointegerx(L, index, &isInteger) : 0;
            if (!isInteger || value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max())
                return false;
            out.emplace<int>(static_cast<int>(value));
            return true;
        }
        case PatchType::Float: {
            if (lua_type(L, index) != LUA_TNUMBER) return false;
            const double value = lua_tonumber(L, index);
            // A float beyond the float range would arrive as an infinity.
            if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
                return false;
            out.emplace<float>(static_cast<float>(value));
            return true;
        }
        case PatchType::String: {
            if (lua_type(L, index) != LUA_TSTRING) return false;
            size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            out.emplace<std::string>(text, size);
            return true;
        }
    }
    return false;
}

// What the value at `index` is, for the line that refuses it.
const char* KindOf(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNUMBER && !lua_isinteger(L, index)) {
        const double value = lua_tonumber(L, index);
        if (!std::isfinite(value)) return "non-finite number";
        if (std::fabs(value) > std::numeric_limits<float>::max()) return "number beyond a float";
    }
    return luaL_typename(L, index);
}

void Push(lua_State* L, const PatchValue& value) {
    switch (static_cast<PatchType>(value.index())) {
        case PatchType::Bool:
            lua_pushboolean(L, std::get<bool>(value));
            break;
        case PatchType::Int:
            lua_pushinteger(L, std::get<int>(value));
            break;
        case PatchType::Float:
            lua_pushnumber(L, std::get<float>(value));
            break;
        case PatchType::String: {
            const std::string& text = std::get<std::string>(value);
            lua_pushlstring(L, text.data(), text.size());
            break;
        }
    }
}

// An error object that is not a string says nothing useful, and turning it into one could
// run patch code outside any budget.
std::string_view ErrorText(lua_State* L) {
    if (lua_type(L, -1) != LUA_TSTRING) return "an error that is not a string";
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    return {text, size};
}

// One log line a call, marked as the patch's own: a patch must not pass its text off as the
// game's lines, nor start lines of its own with a line break.
int Print(lua_State* L) {
    const int count = lua_gettop(L);  // before the buffer takes a slot of the stack
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    std::string line = "patch print: ";
    line.reserve(line.size() + size);
    for (char c : std::string_view(text, size)) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    Log::Info(line);
    return 0;
}

// Copies the named fields of the table at `from` into the table at `to`.
void CopyFields(lua_State* L, int from, int to, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        lua_getfield(L, from, name);
        lua_setfield(L, to, name);
    }
}

// Every field of the table at the top of the stack but `except`, into a new table.
void PushCopyAllBut(lua_State* L, const char* except) {
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, -3) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && std::string_view(lua_tostring(L, -2)) == except) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, -4);
    }
}

}  // namespace

struct PatchRuntime::CallContext {
    Operation* op;
    std::span<const PatchValue> args;
    const PatchBuiltin* builtin;
    std::optional<PatchValue> result;
    // The built-in's side of a call, kept here rather than on the C stack that a Lua error
    // unwinds without running destructors.
    std::vector<PatchValue> builtinArgs;
    PatchValue builtinResult;
};

PatchRuntime::PatchRuntime(Limits limits) : limits_(limits) {
    L_ = lua_newstate(&PatchRuntime::Allocate, this);
    if (!L_) {
        Log::Error("patch: the Lua runtime could not start; patches are off");
        return;
    }
    lua_sethook(L_, &PatchRuntime::CountInstructions, LUA_MASKCOUNT, kHookEvery);
    lua_pushcfunction(L_, [](lua_State* L) {
        static_cast<PatchRuntime*>(lua_touserdata(L, 1))->BuildSandbox();
        return 0;
    });
    lua_pushlightuserdata(L_, this);
    budget_ = std::numeric_limits<long>::max();
    if (lua_pcall(L_, 1, 0, 0) != LUA_OK) {
        Log::Error("patch: the sandbox could not be built; patches are off");
        lua_close(L_);
        L_ = nullptr;
    }
}

PatchRuntime::~PatchRuntime() {
    if (L_) lua_close(L_);
}

void* PatchRuntime::Allocate(void* self, void* block, size_t oldSize, size_t newSize) {
    PatchRuntime& runtime = *static_cast<PatchRuntime*>(self);
    const size_t old = block ? oldSize : 0;  // without a block, oldSize is a type tag
    if (newSize == 0) {
        runtime.memoryUsed_ -= old;
        std::free(block);
        return nullptr;
    }
    if (newSize > old && runtime.memoryUsed_ - old + newSize > runtime.limits_.memoryBytes)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown) runtime.memoryUsed_ = runtime.memoryUsed_ - old + newSize;
    return grown;
}

PatchRuntime& PatchRuntime::Of(lua_State* L) {
    void* self = nullptr;
    lua_getallocf(L, &self);
    return *static_cast<PatchRuntime*>(self);
}

void PatchRuntime::Begin(long instructions, std::chrono::milliseconds time) {
    budget_ = instructions;
    entryTime_ = time;
    deadline_ = std::chrono::steady_clock::now() + time;
    stopped_ = false;
}

void PatchRuntime::CheckTime(lua_State* L) {
    if (std::chrono::steady_clock::now() < deadline_) return;
    stopped_ = true;
    luaL_error(L, "the patch ran longer than %d ms and was stopped",
               static_cast<int>(entryTime_.count()));
}

void PatchRuntime::CountInstructions(lua_State* L, lua_Debug*) {
    PatchRuntime& runtime = Of(L);
    runtime.budget_ -= kHookEvery;
    if (runtime.budget_ <= 0) {
        runtime.stopped_ = true;
        luaL_error(L, "the patch ran too long and was stopped");
    }
    runtime.CheckTime(L);
}

// A library function, after the entry's clock and the function's cost check (its upvalues).
// The function runs in this frame rather than through lua_call, so its errors still name it
// and the patch's line; none of the functions guarded so reads upvalues of its own.
int PatchRuntime::Guarded(lua_State* L) {
    Of(L).CheckTime(L);
    if (lua_CFunction check = lua_tocfunction(L, lua_upvalueindex(2))) check(L);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// Only asks for the size or a full collection: a patch must not stop or retune the collector.
int PatchRuntime::CollectGarbage(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::string_view(option) == "count") {
        lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
        return 1;
    }
    if (std::string_view(option) == "collect") {
        PatchRuntime& runtime = Of(L);
        const auto now = std::chrono::steady_clock::now();
        if (!runtime.lastCollection_ || now - *runtime.lastCollection_ >= kCollectEvery) {
            runtime.lastCollection_ = now;
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        lua_pushinteger(L, 0);
        return 1;
    }
    return luaL_error(L, "collectgarbage: only \"count\" and \"collect\" are allowed");
}

// pcall, except that the stop of a patch that ran too long cannot be caught: a loop round
// a pcall of an endless loop would otherwise never end.
int PatchRuntime::ProtectedCall(lua_State* L) {
    luaL_checkany(L, 1);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (status != LUA_OK && Of(L).stopped_) return lua_error(L);
    lua_pushboolean(L, status == LUA_OK);
    lua_insert(L, 1);
    return lua_gettop(L);
}

void PatchRuntime::BuildSandbox() {
    lua_State* L = L_;
    lua_settop(L, 0);
    enum { kBase = 1, kString, kTable, kMath, kOs, kEnv };
    luaL_requiref(L, LUA_GNAME, luaopen_base, 0);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 0);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 0);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 0);
    luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
    // Strings index the string library itself through their metatable, so dump goes from
    // the library, not only from the patch's copy.
    lua_pushnil(L);
    lua_setfield(L, kString, "dump");
    // Every C function of the table at `table` goes through Guarded, with the cost check
    // PatchCosts has for it. Math and os.time/clock take constant time (and math.random
    // keeps its state in upvalues of its own), so they stay as they are.
    const auto guard = [L](int table, std::string_view library) {
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
                lua_pushvalue(L, -2);  // the name, under the closure being built
                lua_insert(L, -2);
                if (lua_CFunction check = PatchCosts::CheckFor(library, lua_tostring(L, -2)))
                    lua_pushcfunction(L, check);
                else
                    lua_pushnil(L);
                lua_pushcclosure(L, &PatchRuntime::Guarded, 2);
                lua_settable(L, table);  // an existing field: the traversal stays valid
            } else {
                lua_pop(L, 1);
            }
        }
    };
    guard(kString, "string");
    guard(kTable, "table");

    lua_newtable(L);  // the patch's environment, kEnv
    const struct {
        int library;
        const char* name;
    } libraries[] = {{kString, "string"}, {kTable, "table"}, {kMath, "math"}};
    for (const auto& library : libraries) {
        lua_pushvalue(L, library.library);
        PushCopyAllBut(L, "dump");
        lua_setfield(L, kEnv, library.name);
        lua_pop(L, 1);
    }
    lua_createtable(L, 0, 2);
    CopyFields(L, kOs, lua_gettop(L), {"time", "clock"});
    lua_setfield(L, kEnv, "os");
    CopyFields(
        L, kBase, kEnv,
        {"pairs", "ipairs", "next", "type", "tostring", "tonumber", "select", "error", "assert"});
    lua_pushcfunction(L, &PatchRuntime::ProtectedCall);
    lua_setfield(L, kEnv, "pcall");
    lua_pushcfunction(L, &Print);
    lua_setfield(L, kEnv, "print");
    lua_pushcfunction(L, &PatchRuntime::CollectGarbage);
    lua_setfield(L, kEnv, "collectgarbage");
    guard(kEnv, "");
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &PatchRuntime::Replace);
    lua_setfield(L, -2, "replace");
    lua_setfield(L, kEnv, "patch");
    lua_pushvalue(L, kEnv);
    lua_setfield(L, kEnv, "_G");
    lua_pushvalue(L, kEnv);
    sandboxRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);
}

size_t PatchRuntime::Declare(std::string name, std::vector<PatchType> params, PatchType result,
                             PatchRange range) {
    ops_.push_back({std::move(name), std::move(params), result, range});
    return ops_.size() - 1;
}

void PatchRuntime::Unref(int ref) {
    if (ref != kNoRef) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
}

bool PatchRuntime::Load(std::string_view signedBytes, std::string_view publicKeyHex) {
    std::string error;
    const std::optional<std::string_view> source =
        PatchSignature::Verify(signedBytes, publicKeyHex, error);
    if (!source) {
        Log::Error("patch: the patch signature did not verify (" + error + "); not loaded");
        return false;
    }
    if (!L_) return false;
    pending_.assign(ops_.size(), kNoRef);
    loading_ = true;
    Begin(limits_.loadInstructions, limits_.loadTime);
    // "t": a precompiled chunk would skip the compiler's checks, so only text runs.
    int status = luaL_loadbufferx(L_, source->data(), source->size(), "=patch", "t");
    if (status == LUA_OK) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, sandboxRef_);
        lua_setupvalue(L_, -2, 1);  // the chunk's _ENV
        status = lua_pcall(L_, 0, 0, 0);
    }
    loading_ = false;
    if (status != LUA_OK) {
        Log::Error("patch: the patch failed to load (" + std::string(ErrorText(L_)) +
                   "); nothing of it applies");
        lua_pop(L_, 1);
        for (int ref : pending_) Unref(ref);
        return false;
    }
    std::string replaced;
    for (size_t i = 0; i < ops_.size(); ++i) {
        if (pending_[i] == kNoRef) continue;
        Unref(ops_[i].ref);
        ops_[i].ref = pending_[i];
        replaced += (replaced.empty() ? "" : ", ") + ops_[i].name;
    }
    Log::Info("patch: loaded; replaces " + (replaced.empty() ? "nothing" : replaced));
    return true;
}

int PatchRuntime::Replace(lua_State* L) {
    PatchRuntime& runtime = Of(L);
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    if (!runtime.loading_) return luaL_error(L, "patch.replace works only while the patch loads");
    size_t op = 0;
    while (op < runtime.ops_.size() && runtime.ops_[op].name != name) ++op;
    if (op == runtime.ops_.size()) return luaL_error(L, "patch.replace: no operation '%s'", name);
    lua_settop(L, 2);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    runtime.Unref(runtime.pending_[op]);
    runtime.pending_[op] = ref;
    return 0;
}

std::optional<PatchValue> PatchRuntime::Call(size_t op, std::span<const PatchValue> args,
                                             const PatchBuiltin& builtin) {
    if (!IsReplaced(op) || !lua_checkstack(L_, 2)) return std::nullopt;
    CallContext context{&ops_[op], args, &builtin, std::nullopt, {}, {}};
    // A nested call (a built-in that reaches another patched operation) spends the budget
    // of the outermost one.
    if (depth_++ == 0) Begin(limits_.callInstructions, limits_.callTime);
    lua_pushcfunction(L_, &PatchRuntime::RunCall);
    lua_pushlightuserdata(L_, &context);
    const int status = lua_pcall(L_, 1, 0, 0);
    --depth_;
    if (status != LUA_OK) {
        Log::Error("patch: " + ops_[op].name + " failed (" + std::string(ErrorText(L_)) +
                   "); the built-in runs instead");
        lua_pop(L_, 1);
        return std::nullopt;
    }
    return std::move(context.result);
}

// In protected mode: every allocation the call makes can fail without taking the game down.
int PatchRuntime::RunCall(lua_State* L) {
    CallContext& context = *static_cast<CallContext*>(lua_touserdata(L, 1));
    // The built-in is handed over as a closure over this box; the box is emptied when the
    // call ends, so a patch that keeps the closure cannot reach a finished call's context.
    auto** box = static_cast<CallContext**>(lua_newuserdatauv(L, sizeof(CallContext*), 0));
    *box = &context;
    if (!lua_checkstack(L, static_cast<int>(context.args.size()) + 3))
        return luaL_error(L, "too many arguments");
    lua_rawgeti(L, LUA_REGISTRYINDEX, context.op->ref);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, &PatchRuntime::CallBuiltin, 1);
    for (const PatchValue& arg : context.args) Push(L, arg);
    const int status = lua_pcall(L, static_cast<int>(context.args.size()) + 1, 1, 0);
    *box = nullptr;
    if (status != LUA_OK) return lua_error(L);
    context.result.emplace();
    if (!ToValue(L, -1, context.op->result, *context.result)) {
        context.result.reset();
        return luaL_error(L, "returned a %s where a %s was due", KindOf(L, -1),
                          TypeName(context.op->result));
    }
    const PatchRange& range = context.op->range;
    const double value = lua_tonumber(L, -1);
    if (lua_type(L, -1) == LUA_TNUMBER && (value < range.min || value > range.max)) {
        context.result.reset();
        return luaL_error(L, "returned %f, outside %f to %f", value, range.min, range.max);
    }
    return 0;
}

int PatchRuntime::CallBuiltin(lua_State* L) {
    CallContext* context = *static_cast<CallContext**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!context) return luaL_error(L, "a built-in can only be called during its own call");
    const std::vector<PatchType>& params = context->op->params;
    context->builtinArgs.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        if (!ToValue(L, static_cast<int>(i) + 1, params[i], context->builtinArgs[i]))
            return luaL_error(L, "the built-in's argument %d must be a %s, not a %s",
                              static_cast<int>(i) + 1, TypeName(params[i]),
                              KindOf(L, static_cast<int>(i) + 1));
    context->builtinResult = (*context->builtin)(context->builtinArgs);
    Push(L, context->builtinResult);
    return 1;
}

}  // namespace nk
