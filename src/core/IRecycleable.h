#pragma once
// Something a pool can hand out again: OnRecyclele puts it back into its reusable state.

namespace Core {

class IRecycleable {
public:
    virtual ~IRecycleable() = default;
    virtual void OnRecyclele() = 0;
};

}  // namespace Core
