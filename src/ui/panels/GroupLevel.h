#pragma once
// The row of map-node markers of the current level on the main HUD: played nodes checked,
// the current one highlighted, the rest numbered, arrows between. Hidden for a level of a
// single node. Refreshes whenever it becomes active; markers are made as needed and kept.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class GroupLevel : public nk::Component {
public:
    nk::Ref<nk::GameObject> levelGroup;
    // The marker template: children "Arrow", "Bg/CurBg", "Bg/Checked", "Bg/TxtLevel".
    nk::Ref<nk::GameObject> levelItem;
    std::vector<nk::Ref<nk::GameObject>> levelItemPool;  // the template first

    static void Describe(nk::FieldList<GroupLevel>& f);

    void OnCreate() override;
    void OnEnable() override;
    // The pooled marker at `index`, or a new copy of the template appended to the pool.
    nk::GameObject* GetLevelItem(int index);

private:
    void Refresh();
};

}  // namespace Core
