#pragma once
// Scripted pointer input for headless runs: one event per line,
//   <seconds> down|move|up <x> <y>
//   <seconds> tap <object-path>
//   <seconds> keydown|keyup <key>      (up down left right w a s d space p)
//   <seconds> <command>
// with seconds of real time since start and x, y in canvas units (750x1330, origin
// bottom-left); a tap presses and releases the centre of the object's rectangle; a command is
// one of the words the program accepts, run by the input's command runner. Blank lines and
// lines starting with '#' are skipped.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Input.h"

namespace nk {

class PointerScript {
public:
    // The events in time order, or nothing with `error` saying which line is wrong.
    // `commands` are the command words the program accepts.
    static std::optional<std::vector<ScriptedPointer>> Parse(
        std::string_view text, std::string& error, std::span<const std::string_view> commands = {});
};

}  // namespace nk
