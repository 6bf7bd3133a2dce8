/*
 * Turns a run into one line of JSON and back. Of copies the settings when recording begins, the
 * owner of the recording fills in the frame count and inputs, and ToText writes it all out. Parse
 * checks the kind, format and build before it reads any setting, then checks each value, so a
 * recording it returns is complete and in range. ApplyTo then puts the settings over the options
 * of the replaying run.
 */
#include "app/RunRecording.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace app {

namespace {

constexpr const char* kKind = "nightknife-run";

const char* PhaseName(nk::PointerPhase phase) {
    switch (phase) {
        case nk::PointerPhase::Down:
            return "down";
        case nk::PointerPhase::Move:
            return "move";
        case nk::PointerPhase::Up:
            return "up";
    }
    return "";
}

// The reverse of PhaseName; the words must match. No result is not yet an error: ReadInput then
// tries the word as a key event or a command.
std::optional<nk::PointerPhase> PhaseOf(const std::string& name) {
    if (name == "down") return nk::PointerPhase::Down;
    if (name == "move") return nk::PointerPhase::Move;
    if (name == "up") return nk::PointerPhase::Up;
    return std::nullopt;
}

// The key's number is the index, so the names must stand in the order of nk::Key, and a new key
// needs its name here because the index is not checked. ReadInput reads the names back through
// nk::KeyFromName, which must know the same words.
const char* KeyName(nk::Key key) {
    static constexpr const char* kNames[] = {"up", "down", "left", "right", "w",
                                             "a",  "s",    "d",    "space", "p"};
    return kNames[static_cast<size_t>(key)];
}

// One input: [frame, "down"|"move"|"up", x, y], [frame, "keydown"|"keyup", key] or
// [frame, "command", word].
nlohmann::json InputJson(const RecordedInput& input) {
    // The first kind that is set wins, pointer before key, so an input should carry just one. A
    // press in frame 12 becomes [12,"down",375.0,600.0].
    if (input.pointer)
        return {input.frame, PhaseName(input.pointer->phase), input.pointer->position.x,
                input.pointer->position.y};
    if (input.key)
        return {input.frame, input.key->down ? "keydown" : "keyup", KeyName(input.key->key)};
    return {input.frame, "command", input.command};
}

bool ReadInput(const nlohmann::json& j, int lastFrame, RecordedInput& out) {
    // The size is tested before any element is read, because indexing a const array past its end
    // is undefined.
    if (!j.is_array() || j.size() < 3 || !j[0].is_number_integer() || !j[1].is_string())
        return false;
    out.frame = j[0].get<int>();
    // Frames count from 0, so a run of 300 frames has inputs in frames 0 to 299.
    if (out.frame < 0 || out.frame >= lastFrame) return false;
    const std::string kind = j[1].get<std::string>();
    if (std::optional<nk::PointerPhase> phase = PhaseOf(kind)) {
        if (j.size() != 4 || !j[2].is_number() || !j[3].is_number()) return false;
        const float x = j[2].get<float>(), y = j[3].get<float>();
        // JSON has no infinity, but a number such as 1e300 is too large for a float.
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        out.pointer = nk::PointerEvent{*phase, {x, y}};
        return true;
    }
    if (j.size() != 3 || !j[2].is_string()) return false;
    if (kind == "keydown" || kind == "keyup") {
        std::optional<nk::Key> key = nk::KeyFromName(j[2].get<std::string>());
        if (!key) return false;
        out.key = nk::KeyEvent{*key, kind == "keydown"};
        return true;
    }
    // An empty command is refused: RecordedInput has no other sign that it holds a command.
    if (kind != "command" || j[2].get<std::string>().empty()) return false;
    out.command = j[2].get<std::string>();
    return true;
}

}  // namespace

const std::string& BuildStamp() {
    // The executable's own bytes, hashed (FNV-1a): the same build whatever it is called.
    static const std::string stamp = [] {
        // This path is Linux's link to the running program. Where it cannot be opened, the stamp
        // is the word "unknown".
        std::ifstream exe("/proc/self/exe", std::ios::binary);
        if (!exe) return std::string("unknown");
        uint64_t hash = 14695981039346656037ull;
        char buffer[1 << 16];
        // The last block is usually short, which makes read fail although it delivered bytes;
        // gcount lets those through. A file of 100000 bytes comes as 65536, then 34464, then 0,
        // which ends the loop.
        while (exe.read(buffer, sizeof buffer) || exe.gcount() > 0) {
            for (std::streamsize i = 0; i < exe.gcount(); ++i) {
                // The cast keeps a byte of 128 or more from being sign-extended into the upper
                // bits of the hash.
                hash ^= static_cast<unsigned char>(buffer[i]);
                hash *= 1099511628211ull;
            }
        }
        // 16 hex digits, padded with zeros, and the closing null.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return std::string(text);
    }();
    return stamp;
}

// Seed and dt are passed in because the options may leave both unset. `frames` stays 0 and
// `inputs` empty; the frame count must be set before ToText, since Parse refuses a run of no
// frames.
RunRecording RunRecording::Of(const Options& options, uint32_t seed, float dt) {
    RunRecording r;
    r.build = BuildStamp();
    r.seed = seed;
    r.dt = dt;
    r.startLevel = options.startLevel;
    r.startNode = options.startNode;
    r.tally = options.autoplay;
    r.untilCleared = options.untilCleared;
    r.mobile = options.mobile;
    r.width = options.width;
    r.height = options.height;
    r.safeInsets = options.safeInsets;
    return r;
}

// `tally` is not turned back into autoplay: the bot would steer on top of the recorded input.
// Folders and output files stay as the replaying run gave them.
void RunRecording::ApplyTo(Options& options) const {
    options.seed = seed;
    options.dt = dt;
    options.frames = frames;
    options.startLevel = startLevel;
    options.startNode = startNode;
    options.untilCleared = untilCleared;
    options.mobile = mobile;
    options.width = width;
    options.height = height;
    options.safeInsets = safeInsets;
}

std::string RunRecording::ToText() const {
    nlohmann::json inputsJson = nlohmann::json::array();
    for (const RecordedInput& input : inputs) inputsJson.push_back(InputJson(input));
    // The library makes an object of a list whose entries are all pairs led by a string. The inner
    // pairs, such as {startLevel, startNode}, hold plain numbers and stay arrays, which Parse
    // reads by position.
    const nlohmann::json j = {{"kind", kKind},
                              {"format", kFormat},
                              {"build", build},
                              {"seed", seed},
                              {"dt", dt},
                              {"frames", frames},
                              {"start", {startLevel, startNode}},
                              {"autoplay", tally},
                              {"untilCleared", untilCleared},
                              {"mobile", mobile},
                              {"size", {width, height}},
                              {"safeInsets", {safeInsets.top, safeInsets.bottom}},
                              {"inputs", inputsJson}};
    return j.dump() + "\n";
}

std::optional<RunRecording> RunRecording::Parse(const std::string& text, std::string& error) {
    // The false turns off exceptions: broken text gives a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.value("kind", "") != kKind) {
        error = "not a recorded run";
        return std::nullopt;
    }
    if (!j.contains("format") || j["format"] != kFormat) {
        error = "a recording of another format (this build reads format " +
                std::to_string(kFormat) + ")";
        return std::nullopt;
    }
    if (!j.contains("build") || j["build"] != BuildStamp()) {
        // dump() puts quotes around the recorded stamp, so this build's stamp gets its own to
        // match.
        error = "recorded by another build of the game (" +
                (j.contains("build") ? j["build"].dump() : std::string("none")) + ", this is \"" +
                BuildStamp() + "\"): it would not replay the same";
        return std::nullopt;
    }
    RunRecording r;
    r.build = BuildStamp();
    try {
        // Read as a signed number so that -1 can be refused; cast straight to unsigned it would
        // become 4294967295. A missing entry or a wrong type throws here and below, and ends in
        // the catch.
        const int seed = j.at("seed").get<int>();
        r.dt = j.at("dt").get<float>();
        r.frames = j.at("frames").get<int>();
        r.startLevel = j.at("start").at(0).get<int>();
        r.startNode = j.at("start").at(1).get<int>();
        r.tally = j.at("autoplay").get<bool>();
        r.untilCleared = j.at("untilCleared").get<bool>();
        r.mobile = j.at("mobile").get<bool>();
        r.width = j.at("size").at(0).get<int>();
        r.height = j.at("size").at(1).get<int>();
        r.safeInsets.top = j.at("safeInsets").at(0).get<float>();
        r.safeInsets.bottom = j.at("safeInsets").at(1).get<float>();
        // The limits are those of the command line. Level and node must both be set or both be 0:
        // 3 and 1 pass, 3 and 0 do not.
        const bool sane = seed >= 0 && seed <= 1'000'000'000 && std::isfinite(r.dt) && r.dt > 0 &&
                          r.dt <= 1 && r.frames >= 1 && r.startLevel >= 0 && r.startNode >= 0 &&
                          (r.startLevel > 0) == (r.startNode > 0) && r.width >= 1 &&
                          r.height >= 1 && r.width <= 100'000 && r.height <= 100'000 &&
                          r.safeInsets.top >= 0 && r.safeInsets.bottom >= 0;
        if (!sane) {
            error = "a recorded setting is out of its range";
            return std::nullopt;
        }
        r.seed = static_cast<uint32_t>(seed);
        const nlohmann::json& inputs = j.at("inputs");
        if (!inputs.is_array()) throw std::runtime_error("inputs");
        int previous = 0;
        for (size_t i = 0; i < inputs.size(); ++i) {
            RecordedInput input;
            // Needs r.frames already read and checked. Equal frames are fine, as several events
            // can arrive in one frame; only a step back is refused.
            if (!ReadInput(inputs[i], r.frames, input) || input.frame < previous) {
                error = "input " + std::to_string(i + 1) + " is malformed or out of order";
                return std::nullopt;
            }
            previous = input.frame;
            r.inputs.push_back(std::move(input));
        }
    } catch (const std::exception&) {
        error = "a recorded setting is missing or of the wrong type";
        return std::nullopt;
    }
    return r;
}

}  // namespace app
