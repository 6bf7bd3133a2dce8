#pragma once
// The game's own class on the phone side, outside this program. On Android it is
// "com.zopra.GameCore": its static "GetInstance()" gives the one bridge object, whose
// instance method "StartVibrate(long ms)" vibrates for that many milliseconds; how is the
// bridge's business. Device::GameCore() stands for GetInstance.

#include <cstdint>

namespace nk {

class GameCoreBridge {
public:
    static constexpr const char* kClassName = "com.zopra.GameCore";

    virtual ~GameCoreBridge() = default;
    virtual void StartVibrate(int64_t ms) = 0;
};

// A desktop has nothing to vibrate; the bridge only keeps what it was asked, for tests.
class DesktopGameCoreBridge final : public GameCoreBridge {
public:
    void StartVibrate(int64_t ms) override {
        ++vibrateCount_;
        lastVibrateMs_ = ms;
    }
    int vibrateCount() const { return vibrateCount_; }
    int64_t lastVibrateMs() const { return lastVibrateMs_; }

private:
    int vibrateCount_ = 0;
    int64_t lastVibrateMs_ = 0;
};

#if defined(__EMSCRIPTEN__)
// A phone's browser has the Vibration API where the browser offers it (most Android
// browsers; not Safari), and nothing happens where it does not.
class WebGameCoreBridge final : public GameCoreBridge {
public:
    void StartVibrate(int64_t ms) override;
};
#endif

}  // namespace nk
