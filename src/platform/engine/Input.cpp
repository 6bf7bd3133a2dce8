/*
 * Collects pointer events, key events and commands as they arrive and turns them into one frame's
 * input in Step. Step runs the queued commands, then feeds the script entries that are due, and
 * only then takes over the event queues, so scripted events land in the same frame, behind those
 * pushed earlier. The frame's events and key states then hold until the next Step.
 */
#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/PointerScript.h"
#include "platform/log/Log.h"

namespace nk {

std::optional<Key> KeyFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"up", Key::Up},       {"down", Key::Down}, {"left", Key::Left}, {"right", Key::Right},
        {"w", Key::W},         {"a", Key::A},       {"s", Key::S},       {"d", Key::D},
        {"space", Key::Space}, {"p", Key::P}};
    for (const auto& [text, key] : kNames)
        if (text == name) return key;
    return std::nullopt;
}

void Input::Push(PointerEvent event) {
    queued_.push_back(event);
}

void Input::Push(KeyEvent event) {
    queuedKeys_.push_back(event);
}

void Input::PushCommand(std::string command) {
    queuedCommands_.push_back(std::move(command));
}

void Input::RunCommand(const std::string& command) {
    frameCommands_.push_back(command);
    if (commandRunner_)
        commandRunner_(command);
    else
        Log::Warning("scripted command '" + command + "': nothing runs commands");
}

// The releases are only queued, so keyHeld keeps its answer until the next Step.
void Input::ReleaseKeys() {
    // Every key, so that a press queued earlier in this frame is let go as well.
    for (size_t i = 0; i < kKeyCount; ++i) queuedKeys_.push_back({static_cast<Key>(i), false});
}

void Input::ApplyKeys() {
    pressedNow_.fill(false);
    frameKeys_.swap(queuedKeys_);
    queuedKeys_.clear();
    // Order matters: an up and then a down of a held key within one frame count as a new press.
    for (const KeyEvent& e : frameKeys_) {
        // A key that is already down (a repeat, or a second source) is no new press.
        if (e.down && !held_[Index(e.key)]) pressedNow_[Index(e.key)] = true;
        held_[Index(e.key)] = e.down;
    }
}

void Input::SetScript(std::vector<ScriptedPointer> script) {
    script_ = std::move(script);
    scriptNext_ = 0;
}

void Input::FeedTap(const std::string& path) {
    std::optional<Vec2> at = tapLocator_ ? tapLocator_(path) : std::nullopt;
    if (!at) {
        Log::Warning("scripted tap: '" + path + "' is not on screen");
        return;
    }
    // Both land in the same frame, so the tap shows in events() but never leaves pointerPressed()
    // true.
    queued_.push_back({PointerPhase::Down, *at});
    queued_.push_back({PointerPhase::Up, *at});
}

void Input::Step(float) {
    const float now = Engine::Instance().clock().unscaledTime();
    frameCommands_.clear();
    for (const std::string& command : queuedCommands_) RunCommand(command);
    queuedCommands_.clear();
    // Entries at 0.50 and 0.51 both go in a frame at 0.52. An entry not yet due holds back all
    // behind it, hence the sorted order.
    while (scriptNext_ < script_.size() && script_[scriptNext_].time <= now) {
        const ScriptedPointer& next = script_[scriptNext_++];
        if (!next.command.empty()) {
            RunCommand(next.command);
        } else if (!next.tapTarget.empty()) {
            FeedTap(next.tapTarget);
        } else if (next.key) {
            queuedKeys_.push_back(*next.key);
        } else {
            queued_.push_back(next.event);
        }
    }
    // The swap hands back last frame's events, which must be cleared or they would be delivered
    // again.
    frameEvents_.swap(queued_);
    queued_.clear();
    for (const PointerEvent& e : frameEvents_) {
        position_ = e.position;
        if (e.phase == PointerPhase::Down) pressed_ = true;
        if (e.phase == PointerPhase::Up) pressed_ = false;
    }
    ApplyKeys();
}

}  // namespace nk
