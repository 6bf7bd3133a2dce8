#pragma once
// Pauses the game: Space or P toggles it, and losing the window's focus (or the app being
// sent to the background) pauses it. Getting the focus back does not resume by itself:
// the player comes back to the paused screen and resumes with Space, P or a tap on it, so
// that nothing happens before they are looking.
// A pause stands the engine clock's game time still (timers, physics, animators, tweens
// and every move that uses the frame time) and leaves the time scale of slow motion alone;
// real-time things (the ads' countdowns, UI tweens on real time, music) go on.
// One per process, kept across scene loads; a second one removes its own object.

#include <string>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class GamePause final : public nk::Component {
public:
    static GamePause* Instance;
    static void ResetForTests() { Instance = nullptr; }
    static inline const std::string kPanel = "PausePanel";

    static void Describe(nk::FieldList<GamePause>& f);

    bool IsPaused() const;
    // Both do nothing when the game is already in that state.
    void Pause();
    void Resume();

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    bool registered_ = false;
};

}  // namespace Core
