#include "platform/sdk/PatchCosts.h"

#include <cctype>

namespace nk {

namespace {

// Whether `first` to `last` holds more than `limit` elements (for any integers: no overflow).
bool LongerThan(lua_Integer first, lua_Integer last, lua_Integer limit) {
    return last >= first && static_cast<lua_Unsigned>(last) - static_cast<lua_Unsigned>(first) >=
                                static_cast<lua_Unsigned>(limit);
}

int CheckRep(lua_State* L) {
    luaL_checklstring(L, 1, nullptr);
    if (luaL_checkinteger(L, 2) > PatchCosts::kMaxRepeats)
        return luaL_error(L, "string.rep: at most %d repetitions",
                          static_cast<int>(PatchCosts::kMaxRepeats));
    return 0;
}

int CheckMove(lua_State* L) {
    if (LongerThan(luaL_checkinteger(L, 2), luaL_checkinteger(L, 3), PatchCosts::kMaxElements))
        return luaL_error(L, "table.move: at most %d elements",
                          static_cast<int>(PatchCosts::kMaxElements));
    return 0;
}

// Without an end the range is the list's own length, which its memory already bounds.
int CheckConcat(lua_State* L) {
    if (lua_isnoneornil(L, 4)) return 0;
    if (LongerThan(luaL_optinteger(L, 3, 1), luaL_checkinteger(L, 4), PatchCosts::kMaxElements))
        return luaL_error(L, "table.concat: at most %d elements",
                          static_cast<int>(PatchCosts::kMaxElements));
    return 0;
}

int CheckMatch(lua_State* L, const char* name, bool plainArgument, bool anchors) {
    size_t subjectSize = 0, patternSize = 0;
    luaL_checklstring(L, 1, &subjectSize);
    const char* pattern = luaL_checklstring(L, 2, &patternSize);
    const bool plain = plainArgument && lua_toboolean(L, 4);
    if (PatchCosts::MatchSteps(subjectSize, {pattern, patternSize}, plain, anchors) >
        PatchCosts::kMaxMatchSteps)
        return luaL_error(L,
                          "%s: this pattern could take too long on a subject of %d bytes (use "
                          "a shorter subject or fewer repetitions)",
                          name, static_cast<int>(subjectSize));
    return 0;
}

int CheckFind(lua_State* L) {
    return CheckMatch(L, "string.find", true, true);
}
int CheckStringMatch(lua_State* L) {
    return CheckMatch(L, "string.match", false, true);
}
int CheckGsub(lua_State* L) {
    return CheckMatch(L, "string.gsub", false, true);
}
// gmatch takes a leading ^ as a character: every start is tried.
int CheckGmatch(lua_State* L) {
    return CheckMatch(L, "string.gmatch", false, false);
}

}  // namespace

lua_CFunction PatchCosts::CheckFor(std::string_view library, std::string_view name) {
    if (library == "string") {
        if (name == "rep") return &CheckRep;
        if (name == "find") return &CheckFind;
        if (name == "match") return &CheckStringMatch;
        if (name == "gsub") return &CheckGsub;
        if (name == "gmatch") return &CheckGmatch;
    }
    if (library == "table") {
        if (name == "move") return &CheckMove;
        if (name == "concat") return &CheckConcat;
    }
    return nullptr;
}

double PatchCosts::MatchSteps(size_t subjectSize, std::string_view pattern, bool plain,
                              bool anchors) {
    size_t repeats = 0, optionals = 0, i = 0;
    bool scans = false;
    const bool anchored = !plain && anchors && !pattern.empty() && pattern[0] == '^';
    if (anchored) i = 1;
    for (; !plain && i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%') {
            if (++i == pattern.size()) break;
            if (pattern[i] == 'b') {
                scans = true;
                i += 2;
            } else if (std::isdigit(static_cast<unsigned char>(pattern[i]))) {
                scans = true;
            }
            // %f: its set follows and is skipped as one.
        } else if (c == '[') {
            // As the matcher reads a set: a leading ^, then at least one item (so a first ]
            // belongs to the set), % escaping the character after it, up to the closing ].
            if (++i < pattern.size() && pattern[i] == '^') ++i;
            do {
                if (i >= pattern.size()) break;
                if (pattern[i++] == '%' && i < pattern.size()) ++i;
            } while (i < pattern.size() && pattern[i] != ']');
        } else if (c == '*' || c == '+' || c == '-') {
            ++repeats;
        } else if (c == '?') {
            ++optionals;
        }
    }
    // An unanchored search acts as if the pattern began with one repetition more (.-).
    const size_t shares = repeats + (anchored ? 0 : 1);
    const double subject = static_cast<double>(subjectSize);
    double steps = static_cast<double>(pattern.empty() ? 1 : pattern.size());
    if (scans) steps *= subject + 1;
    // The ways to share the subject among the repetitions: (subject + shares) choose shares.
    for (size_t k = 1; k <= shares && steps <= kMaxMatchSteps; ++k)
        steps = steps * (subject + static_cast<double>(k)) / static_cast<double>(k);
    for (size_t k = 0; k < optionals && steps <= kMaxMatchSteps; ++k) steps *= 2;
    return steps;
}

}  // namespace nk
