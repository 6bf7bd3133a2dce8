#pragma once
// What a patch's calls into Lua's own libraries may cost. The instruction budget and the
// clock of a patch are only looked at between Lua instructions, so a single library call has
// to be cheap by itself: the calls whose work grows with an argument are checked before they
// run, and refused with a Lua error when they could take too long.
//
// - string.rep: at most kMaxRepeats repetitions (an empty string repeated costs time, no
//   memory; more repetitions of any other string than the state has bytes would not fit).
// - table.move, table.concat: ranges of at most kMaxElements (more than a state's tables hold).
// - string.find, match, gmatch, gsub: the matcher backtracks, so a pattern's worst case grows
//   with the subject's length to the power of the pattern's repetitions. MatchSteps bounds it;
//   a call whose bound passes kMaxMatchSteps is refused (about 30 ms at most on a desktop).

#include <lua.hpp>

#include <cstddef>
#include <string_view>

namespace nk {

class PatchCosts {
public:
    static constexpr lua_Integer kMaxRepeats = 1 << 24;
    static constexpr lua_Integer kMaxElements = 1'000'000;
    static constexpr double kMaxMatchSteps = 20'000'000;

    // The check that runs before `library`.`name` (same arguments; raises a Lua error when the
    // call would cost too much), or nullptr when the function needs none.
    static lua_CFunction CheckFor(std::string_view library, std::string_view name);

    // An upper bound of the steps a match of `pattern` on a subject of `subjectSize` bytes may
    // take: every start (one when the pattern is anchored and `anchors` says the function
    // honours that) times every way of sharing the subject among the repetitions (*, + and -),
    // doubled for each optional item (?), times the pattern's length for the work of a step,
    // and times the subject's length once more when a balance (%b) or a back-reference (%1)
    // can scan all of it at each step. `plain` (find's fourth argument): no pattern at all.
    static double MatchSteps(size_t subjectSize, std::string_view pattern, bool plain,
                             bool anchors);
};

}  // namespace nk
