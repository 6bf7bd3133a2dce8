#pragma once
// Keeps its scene object (with the whole tree it roots) alive across scene loads.

#include "platform/scene/Component.h"

namespace Core {

class DontDestory : public nk::Component {
public:
    void OnCreate() override;
};

}  // namespace Core
