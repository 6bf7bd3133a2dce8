/*
 * Keeps a growing list of item components, with the first one found serving as the source for
 * copies.
 */
#include "ui/framework/GridWrap.h"

#include "core/LogUtil.h"
#include "platform/templates/TemplateLibrary.h"

namespace Core {

void GridWrap::OnCreate() {
    layerout = nk::Ref<nk::GridLayoutGroup>(GetComponent<nk::GridLayoutGroup>());
    if (IWapItem* first = gameObject().GetComponentInChildren<IWapItem>(true))
        itemList.push_back(first);
}

nk::GameObject& GridWrap::ObjectOf(IWapItem& item) {
    // The reference cast throws std::bad_cast if an item is not also a component.
    return dynamic_cast<nk::Component&>(item).gameObject();
}

IWapItem* GridWrap::ItemAt(size_t i) {
    // UpdateWrap asks for indexes in ascending order, so the list is at most one short and a
    // single copy is enough.
    if (i < itemList.size()) return itemList[i];
    if (itemList.empty()) {
        LogUtil::LogError("GridWrap " + gameObject().name() + " has no item to copy");
        return nullptr;
    }
    nk::GameObject* copy = nk::Instantiate(ObjectOf(*itemList[0]), &transform());
    IWapItem* item = copy ? copy->GetComponentInChildren<IWapItem>(true) : nullptr;
    if (!item) return nullptr;
    itemList.push_back(item);
    return item;
}

}  // namespace Core
