#pragma once
// Input for the frame: one tracked pointer (mouse or first touch) in canvas units of the
// 750x1330 portrait design screen, origin bottom-left, y up; and the few keyboard keys a
// desktop player steers and pauses with.

#include <array>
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

// The keys the game listens to. Escape and the phone's back button are not among them:
// the window turns those into a request to quit.
enum class Key { Up, Down, Left, Right, W, A, S, D, Space, P };
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::P) + 1;

struct KeyEvent {
    Key key;
    bool down;
};

// The key of a script's name for it ("up", "w", "space", ...), or nothing.
std::optional<Key> KeyFromName(std::string_view name);

// A pointer event to feed once the real time since start reaches `time`; with a tap target,
// a down and an up on the centre of the object at that path instead; with a key, that key
// event instead; with a command, that command for the command runner instead.
struct ScriptedPointer {
    float time = 0;
    PointerEvent event;
    std::string tapTarget;
    std::optional<KeyEvent> key;
    std::string command;
};

class Input final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Input;
    static constexpr float kCanvasWidth = 750.f;
    static constexpr float kCanvasHeight = 1330.f;

    // Feeds an event; it is delivered in the next Input stage.
    void Push(PointerEvent event);
    void Push(KeyEvent event);
    // Runs a command (see PointerScript) through the command runner in the next Input stage.
    void PushCommand(std::string command);
    // Lets go of every held key at once, for when the window stops hearing the keyboard
    // (focus lost) and the key-up would never come.
    void ReleaseKeys();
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
    const std::vector<KeyEvent>& keyEvents() const { return frameKeys_; }
    const std::vector<std::string>& commands() const { return frameCommands_; }
    bool pointerPressed() const { return pressed_; }
    Vec2 pointerPosition() const { return position_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    // Down after this frame's events.
    bool keyHeld(Key key) const { return held_[Index(key)]; }
    // Went down during this frame, even if it was let go again in the same frame.
    bool keyPressed(Key key) const { return pressedNow_[Index(key)]; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    void FeedTap(const std::string& path);
    void RunCommand(const std::string& command);
    void ApplyKeys();

    std::vector<ScriptedPointer> script_;
    TapLocator tapLocator_;
    CommandRunner commandRunner_;
    size_t scriptNext_ = 0;
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frameEvents_;
    bool pressed_ = false;
    Vec2 position_;
    bool multiTouch_ = true;
    std::vector<KeyEvent> queuedKeys_;
    std::vector<KeyEvent> frameKeys_;
    std::vector<std::string> queuedCommands_;
    std::vector<std::string> frameCommands_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressedNow_{};
};

}  // namespace nk
