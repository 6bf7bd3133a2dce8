/*
 * Turns script text into a time-ordered list of entries for Input::SetScript. Each line is split
 * into a time and a word, and that word picks how the rest is read: a caller's command first, then
 * a key, a tap, or a pointer phase. The flag ok collects every check on the line, and the first
 * line that fails ends the parse, so a caller gets the whole script or nothing.
 */
#include "platform/engine/PointerScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace nk {

std::optional<std::vector<ScriptedPointer>> PointerScript::Parse(
    std::string_view text, std::string& error, std::span<const std::string_view> commands) {
    std::vector<ScriptedPointer> events;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream fields(line);
        std::string first;
        // Skipped lines still advance number, so an error names the line as an editor counts it.
        if (!(fields >> first) || first[0] == '#') continue;
        ScriptedPointer e;
        std::string phase;
        std::istringstream timeField(first);
        // The eof test demands that the whole field is a number: "1.5" passes, while "1.5s" leaves
        // the "s" unread and fails.
        bool ok = static_cast<bool>(timeField >> e.time) && timeField.eof() && e.time >= 0 &&
                  static_cast<bool>(fields >> phase);
        const bool command =
            ok && std::find(commands.begin(), commands.end(), phase) != commands.end();
        if (command) {
            std::string rest;
            // A command takes no arguments; one more word makes the line wrong.
            ok = !(fields >> rest);
            e.command = phase;
        } else if (ok && (phase == "keydown" || phase == "keyup")) {
            std::string name, rest;
            std::optional<Key> key = fields >> name ? KeyFromName(name) : std::nullopt;
            ok = key && !(fields >> rest);
            if (ok) e.key = KeyEvent{*key, phase == "keydown"};
        } else if (ok && phase == "tap") {
            // The rest of the line is the object's path; names may hold spaces.
            std::getline(fields >> std::ws, e.tapTarget);
            while (!e.tapTarget.empty() &&
                   std::isspace(static_cast<unsigned char>(e.tapTarget.back())))
                e.tapTarget.pop_back();
            ok = !e.tapTarget.empty();
        } else {
            // A bad or missing time also ends up here, where ok short-circuits the reads and leads
            // to the error below.
            ok = ok && static_cast<bool>(fields >> e.event.position.x >> e.event.position.y);
            std::string rest;
            if (ok && fields >> rest) ok = false;
            if (ok && phase == "down")
                e.event.phase = PointerPhase::Down;
            else if (ok && phase == "move")
                e.event.phase = PointerPhase::Move;
            else if (ok && phase == "up")
                e.event.phase = PointerPhase::Up;
            else
                ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) +
                    ": expected '<seconds> down|move|up <x> <y>', '<seconds> tap "
                    "<object-path>', '<seconds> keydown|keyup <key>'";
            for (std::string_view word : commands)
                error += " or '<seconds> " + std::string(word) + "'";
            error += ", got '" + line + "'";
            return std::nullopt;
        }
        events.push_back(std::move(e));
    }
    // Stable, so entries with equal times keep their written order: a down and an up both at 2
    // seconds stay a press and then a release.
    std::stable_sort(
        events.begin(), events.end(),
        [](const ScriptedPointer& a, const ScriptedPointer& b) { return a.time < b.time; });
    return events;
}

}  // namespace nk
