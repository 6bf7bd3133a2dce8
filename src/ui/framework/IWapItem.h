#pragma once
// One item of a GridWrap list, implemented by a component on the item's object. UpdateItem
// gets the data element, its index (int) and the caller's extra argument.

#include <any>
#include <array>

namespace Core {

class IWapItem {
public:
    virtual ~IWapItem() = default;
    virtual void UpdateItem(const std::array<std::any, 3>& args) = 0;
};

}  // namespace Core
