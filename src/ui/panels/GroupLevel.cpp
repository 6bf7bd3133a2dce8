/*
 * Draws one marker for each node of the current level, reusing a pool that starts with the
 * template itself. OnCreate must seed the pool before Refresh runs, since GetLevelItem copies the
 * template only for an index beyond the pool's end. Refresh runs on each enabling and rebuilds the
 * whole row from the level and the user's saved node.
 */
#include "ui/panels/GroupLevel.h"

#include <string>

#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/ui/Text.h"
#include "progress/UserModule.h"

namespace Core {

namespace {
// A marker that lacks the part is left as it is.
void Show(nk::GameObject& marker, const char* path, bool on) {
    if (nk::Transform* part = marker.transform().Find(path)) part->gameObject().SetActive(on);
}
}  // namespace

void GroupLevel::Describe(nk::FieldList<GroupLevel>& f) {
    f.Field("levelGroup", &GroupLevel::levelGroup).Field("levelItem", &GroupLevel::levelItem);
}

void GroupLevel::OnCreate() {
    levelItemPool.clear();
    levelItemPool.push_back(levelItem);
}

void GroupLevel::OnEnable() {
    Refresh();
}

nk::GameObject* GroupLevel::GetLevelItem(int index) {
    if (index < static_cast<int>(levelItemPool.size())) return levelItemPool[index].get();
    if (!levelItem) return nullptr;
    // Appended at the end, so the new marker matches `index` only if indices are asked for in
    // order without gaps, as Refresh does.
    nk::GameObject* copy = nk::Instantiate(*levelItem, levelItem->transform().parent());
    levelItemPool.emplace_back(copy);
    return copy;
}

void GroupLevel::Refresh() {
    LevelModule* level = Modules::Instance().LevelModule;
    UserModule* users = Modules::Instance().UserModule;
    if (!level || !users || !users->GetUser() || !levelGroup) return;
    int count = 0;
    if (!level->TryGetCurLevelTotalNode(count)) {
        levelGroup->SetActive(false);
        return;
    }
    levelGroup->SetActive(true);
    // Hides everything first: after a level of 5 nodes, one of 3 would otherwise keep two markers
    // too many.
    for (const nk::Ref<nk::GameObject>& marker : levelItemPool)
        if (marker) marker->SetActive(false);
    const User& user = *users->GetUser();
    // Random levels keep their progress in a node field of their own.
    const int node = level->IsUseRandomLevel() ? user.RandomNode : user.Node;
    for (int i = 1; i <= count; ++i) {
        nk::GameObject* marker = GetLevelItem(i - 1);
        if (!marker) return;
        marker->SetActive(true);
        marker->transform().SetParent(&levelGroup->transform(), false);
        marker->transform().SetLocalScale(nk::Vec3::One());
        // With count 3 and node 2, marker 1 is checked, 2 is highlighted and numbered, 3 is only
        // numbered, and arrows follow 1 and 2. Both branches set all three parts because pooled
        // markers keep their former state.
        if (i < node) {
            Show(*marker, "Bg/CurBg", false);
            Show(*marker, "Bg/TxtLevel", false);
            Show(*marker, "Bg/Checked", true);
        } else {
            Show(*marker, "Bg/CurBg", i == node);
            Show(*marker, "Bg/TxtLevel", true);
            if (nk::Transform* label = marker->transform().Find("Bg/TxtLevel"))
                if (auto* text = label->gameObject().GetComponent<nk::Text>())
                    text->text = std::to_string(i);
            Show(*marker, "Bg/Checked", false);
        }
        Show(*marker, "Arrow", i < count);
    }
}

}  // namespace Core
