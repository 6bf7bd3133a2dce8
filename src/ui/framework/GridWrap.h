#pragma once
// Fills a layout with one item per data element: the first IWapItem under the grid is the
// item template, copied when the list grows; surplus items are only deactivated.
//
//   grid->UpdateWrap(skins, selectedId);  // each item gets (skin, index, selectedId)

#include <any>
#include <array>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/GridLayoutGroup.h"
#include "ui/framework/IWapItem.h"

namespace Core {

class GridWrap : public nk::Component {
public:
    nk::Ref<nk::GridLayoutGroup> layerout;
    std::vector<IWapItem*> itemList;

    void OnCreate() override;

    template <class T>
    void UpdateWrap(const std::vector<T>& datas, const std::any& arg = {}) {
        size_t i = 0;
        for (; i < datas.size(); ++i) {
            IWapItem* item = ItemAt(i);
            if (!item) return;
            ObjectOf(*item).SetActive(true);
            item->UpdateItem({std::any(datas[i]), std::any(static_cast<int>(i)), arg});
        }
        for (; i < itemList.size(); ++i) ObjectOf(*itemList[i]).SetActive(false);
    }

private:
    // Entry i, copied from the first item when the list is not that long yet; null when the
    // grid has no item at all.
    IWapItem* ItemAt(size_t i);
    static nk::GameObject& ObjectOf(IWapItem& item);
};

}  // namespace Core
