#pragma once
// The scene's directional light: shines along its object's forward with a colour and an
// intensity. The first enabled light lights the lit shader.

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

enum class LightType { Directional };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    // A plain switch for content; the renderer draws no shadows.
    bool shadows = false;

    static void Describe(FieldList<Light>& fields);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nk
