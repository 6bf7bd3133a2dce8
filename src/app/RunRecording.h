#pragma once
// A recorded run: the seed, the options that shape the run and every input event with the
// frame it was delivered in. Played again on the same build it ends in the same state report.
// Stored as JSON; a file of another format or another build is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/engine/Input.h"

namespace app {

struct RecordedInput {
    int frame = 0;
    std::optional<nk::PointerEvent> pointer;
    std::optional<nk::KeyEvent> key;
    std::string command;
};

struct RunRecording {
    static constexpr int kFormat = 1;

    std::string build;  // BuildStamp() of the build that recorded it
    uint32_t seed = 0;
    float dt = 1.f / 60;
    int frames = 0;  // how many the run lasted
    int startLevel = 0, startNode = 0;
    bool tally = false;  // the bot played: keep its tally for the report
    bool untilCleared = false;
    bool mobile = false;
    int width = 750, height = 1330;
    nk::SafeInsets safeInsets;
    std::vector<RecordedInput> inputs;

    // Takes the shaping options of a run about to be recorded.
    static RunRecording Of(const Options& options, uint32_t seed, float dt);
    // The recorded options over `options` (a replay brings its own).
    void ApplyTo(Options& options) const;

    std::string ToText() const;
    // The recording, or nothing with `error` saying why it cannot be replayed here.
    static std::optional<RunRecording> Parse(const std::string& text, std::string& error);
};

// What identifies this build of the game: a recording replays only on the build it came from,
// since any change to the game's code can change where the same input leads.
const std::string& BuildStamp();

}  // namespace app
