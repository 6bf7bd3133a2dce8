#pragma once
// On the game camera: fits its orthographic size to the screen's aspect ratio, so every
// screen shape sees the width a 9 by 16 screen sees, and sets the 60 fps frame target.
// Acts once, when created.

#include "platform/scene/Component.h"

namespace Core {

class AdapterCamera : public nk::Component {
public:
    // The camera's size as set in the scene; it stands to valueSize as the fitted size
    // stands to the aspect table's entry.
    float defaultSize = 9;
    static constexpr float valueSize = 5.0f;

    // The aspect table's size for a screen height / width ratio rounded to two decimals;
    // 0 for a ratio the table does not list.
    static float BaseSize(float ratio);
    // Height / width in single precision, rounded to two decimals (ties to even).
    static float RoundedRatio(float screenWidth, float screenHeight);

    void OnCreate() override;
};

}  // namespace Core
