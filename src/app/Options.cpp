/*
 * Turns the words of the command line into Options, or into one error text for the first problem
 * met. ParseOptions walks the words once; an option with a value takes the next word, and numbers
 * go through the small parsers, which refuse anything left over after the digits. The rules that
 * tie options to each other run after the walk, so they hold whatever order the words came in.
 * File and folder names are stored as given; nothing here opens them.
 */
#include "app/Options.h"

#include <cmath>
#include <cstdlib>

namespace app {

// Nothing ties this text to ParseOptions: an option added, renamed or given another range there
// has to be changed here by hand as well.
const char* Usage() {
    return "usage: nightknife [options]\n"
           "  --headless            run without a window (everything but drawing)\n"
           "  --frames N            stop after N frames (N from 1)\n"
           "  --dt SECONDS          fixed frame time (headless default 1/60)\n"
           "  --fps N               without a window: at most N frames a real second\n"
           "  --data-dir DIR        folder for saves and settings\n"
           "  --content DIR         built content to read (default: the build's content)\n"
           "  --log-file FILE       also append the log to FILE\n"
           "  --trace-events        log the name of every dispatched event\n"
           "  --mobile              behave as a phone for ads and attribution\n"
           "  --seed N              seed every random draw: the same input replays the run\n"
           "  --input FILE          scripted pointer input: '<seconds> down|move|up <x> <y>'\n"
           "  --report-state FILE   write a JSON summary of the game state at exit\n"
           "  --screenshot FILE     render offscreen and save the last frame as a PNG\n"
           "  --size WxH            window size in pixels (default: the 750x1330 design size)\n"
           "  --safe-insets T,B     pixels at the top and bottom that controls keep clear of\n"
           "  --preview TEMPLATE    show one template under a default camera and light,\n"
           "                        or a panel opened by the UI manager\n"
           "  --top-down            with --preview: from straight above, framing all of it\n"
           "  --show-text TEXT      draw TEXT along the top of the screen over the game\n"
           "  --autoplay            the game plays itself through the joystick and taps\n"
           "  --until-cleared       quit once the node the run started on is finished\n"
           "  --level N             start on level N of the tables (a fresh or the given\n"
           "                        profile moved there)\n"
           "  --node K              with --level: start on its node K (default 1)\n"
           "  --record FILE         write the run (seed, options, every input event) to FILE\n"
           "  --replay FILE         play a recorded run again\n"
           "  --watch               reload changed maps, templates, tables and materials of\n"
           "                        content/ (or $NK_WATCH_DIR) and restart the node\n"
           "  --help                this text\n";
}

namespace {

// Takes 0 to 1000000000 and leaves `out` alone on failure. The end pointer catches trailing text:
// "12x" stops at the x and is refused. An empty string stops at its own end, which looks like
// success, so it is tested apart. A number too long for a long comes back from strtol as the
// largest or smallest long, and the range check refuses that too.
bool ParseInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < 0 || v > 1'000'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

// Takes a time above 0 and up to 1: "0.02" and "1" pass, "0" and "1.5" do not. strtof also reads
// "nan", which is neither <= 0 nor > 1, so only the isfinite test keeps it out.
bool ParseSeconds(const std::string& s, float& out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 1) return false;
    out = v;
    return true;
}

// Two whole numbers with `separator` between them, each from `least` to 100000.
bool ParsePair(const std::string& s, char separator, int least, int& a, int& b) {
    // Splits at the first separator: "750x1330" gives "750" and "1330". In "1x2x3" the second half
    // is "2x3", which ParseInt refuses.
    const size_t at = s.find(separator);
    if (at == std::string::npos) return false;
    // ParseInt has to succeed on both halves before a and b are compared. They may already be
    // written when this returns false, so a caller must not use them then.
    return ParseInt(s.substr(0, at), a) && ParseInt(s.substr(at + 1), b) && a >= least &&
           b >= least && a <= 100'000 && b <= 100'000;
}

}  // namespace

// Expects the words without the program's own name, since the walk starts at index 0 and would
// refuse that name as an unknown option. An empty list gives the defaults.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value is never meant: "--data-dir ''" would quietly fall back to the
        // real profile folder.
        auto value = [&](std::string& out) {
            // The bounds test comes first, so an option that is the last word gives this error
            // instead of reading past the end.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            // Moving `i` on keeps the loop from reading the value as an option. `a` still refers
            // to the option's own word, so later errors name the option and not its value.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--trace-events") {
            o.traceEvents = true;
        } else if (a == "--mobile") {
            o.mobile = true;
        } else if (a == "--help" || a == "-h") {
            // Help does not end the walk: a bad option after it still gives an error.
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // A run of no frames never shows its first scene: always a mistake.
            if (!ParseInt(v, o.frames) || o.frames < 1) {
                error = "--frames takes a whole number of frames from 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            float dt;
            if (!ParseSeconds(v, dt)) {
                error = "--dt takes seconds above 0 and at most 1, not '" + v + "'";
                return std::nullopt;
            }
            o.dt = dt;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            // 0 is what a run without --fps carries, so it cannot be asked for.
            if (!ParseInt(v, o.fps) || o.fps < 1 || o.fps > 100'000) {
                error = "--fps takes a whole number of frames from 1 to 100000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // Parsed into a local because o.seed is optional: it stays unset unless --seed was
            // given, and a seed of 0 still counts as given.
            int seed;
            if (!ParseInt(v, seed)) {
                error = "--seed takes a whole number from 0 to 1000000000, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint32_t>(seed);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--log-file") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (a == "--report-state") {
            if (!value(o.reportStateFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // Only a lower-case x separates the two, width first.
            if (!ParsePair(v, 'x', 1, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels from 1 to 100000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--safe-insets") {
            if (!value(v)) return std::nullopt;
            int top, bottom;
            if (!ParsePair(v, ',', 0, top, bottom)) {
                error = "--safe-insets takes TOP,BOTTOM in pixels, not '" + v + "'";
                return std::nullopt;
            }
            // "--safe-insets 40,20" puts 40 at the top and 20 at the bottom; the command line has
            // no way to set the other two edges, which stay 0.
            o.safeInsets = {0, static_cast<float>(top), 0, static_cast<float>(bottom)};
        } else if (a == "--preview") {
            if (!value(o.previewTemplate)) return std::nullopt;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--until-cleared") {
            o.untilCleared = true;
        } else if (a == "--level" || a == "--node") {
            if (!value(v)) return std::nullopt;
            // Both options share one check and differ only in the field written. 0 is refused
            // because the rules below read it as "not given".
            int& out = a == "--level" ? o.startLevel : o.startNode;
            if (!ParseInt(v, out) || out < 1) {
                error = a + " takes a whole number from 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--record") {
            if (!value(o.recordFile)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return std::nullopt;
        } else if (a == "--top-down") {
            o.topDown = true;
        } else if (a == "--show-text") {
            if (!value(o.shownText)) return std::nullopt;
        } else if (a == "--watch") {
            o.watch = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.topDown && o.previewTemplate.empty()) {
        error = "--top-down needs --preview (it frames the previewed template)";
        return std::nullopt;
    }
    // A node number means nothing by itself, as each level counts its own nodes.
    if (o.startNode > 0 && o.startLevel == 0) {
        error = "--node needs --level (it names a node of that level)";
        return std::nullopt;
    }
    // "--level 3" alone becomes level 3, node 1. From here on both numbers are 0 or both are at
    // least 1, the same pairing RunRecording::Parse demands of a recording.
    if (o.startLevel > 0 && o.startNode == 0) o.startNode = 1;
    // A replay brings its own input, seed and start: nothing may be added to them.
    if (!o.replayFile.empty() &&
        (o.autoplay || o.untilCleared || !o.inputFile.empty() || o.seed || o.startLevel > 0 ||
         !o.recordFile.empty() || o.dt || o.frames >= 0 || o.mobile)) {
        // The test looks for options that were given, not for their values: the seed and dt by
        // being set, frames by no longer being -1. --size and --safe-insets are let through, but
        // RunRecording::ApplyTo writes the recorded ones over them.
        error =
            "--replay plays the recorded run as it was: its input, seed, start and frames "
            "come from the file";
        return std::nullopt;
    }
    if (o.autoplay && !o.inputFile.empty()) {
        error = "--autoplay and --input would both steer: give one";
        return std::nullopt;
    }
    // This rule covers the command line only. A recording brings its own untilCleared through
    // ApplyTo, which leaves autoplay off.
    if (o.untilCleared && !o.autoplay && o.replayFile.empty()) {
        error = "--until-cleared needs --autoplay";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
