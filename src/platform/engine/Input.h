#pragma once
// Pointer input for the frame: one tracked pointer (mouse or first touch) in canvas
// units of the 750x1330 portrait design screen, origin bottom-left, y up.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/System.h"
#include "platform/math/Vec.h"

namespace nk {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 position;
};

// A pointer event to feed once the real time since start reaches `time`; with a tap target,
// a down and an up on the centre of the object at that path instead; with a command, that
// command for the command runner instead.
struct ScriptedPointer {
    float time = 0;
    PointerEvent event;
    std::string tapTarget;
    std::string command;
};

class Input final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Input;
    static constexpr float kCanvasWidth = 750.f;
    static constexpr float kCanvasHeight = 1330.f;

    // Feeds an event; it is delivered in the next Input stage.
    void Push(PointerEvent event);
    // Events to feed by themselves once the real (unscaled) time reaches theirs; sorted.
    void SetScript(std::vector<ScriptedPointer> script);
    // Where on the design screen the object at a path is, for scripted taps; the UI knows.
    using TapLocator = std::function<std::optional<Vec2>(std::string_view path)>;
    void SetTapLocator(TapLocator locator) { tapLocator_ = std::move(locator); }
    // Runs a script's commands (see PointerScript), when their time comes, in the input stage.
    using CommandRunner = std::function<void(const std::string& command)>;
    void SetCommandRunner(CommandRunner runner) { commandRunner_ = std::move(runner); }
    void Step(float dt) override;

    // Events delivered this frame, in order.
    const std::vector<PointerEvent>& events() const { return frameEvents_; }
    bool pointerPressed() const { return pressed_; }
    Vec2 pointerPosition() const { return position_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

private:
    void FeedTap(const std::string& path);

    std::vector<ScriptedPointer> script_;
    TapLocator tapLocator_;
    CommandRunner commandRunner_;
    size_t scriptNext_ = 0;
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frameEvents_;
    bool pressed_ = false;
    Vec2 position_;
    bool multiTouch_ = true;
};

}  // namespace nk
