/*
 * Shows a button for each level the player has reached and starts the one that is clicked. Each
 * opening hides the items made so far, then shows those on the list from LevelModule, creating an
 * item the first time its level turns up. Items are kept by level number in items_, so the label
 * and the click listener are set once, at creation.
 */
#include "ui/panels/LevelSelectPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"

namespace Core {

void LevelSelectPanel::Describe(nk::FieldList<LevelSelectPanel>& f) {
    DescribePanel(f);
    f.Field("levelItem", &LevelSelectPanel::levelItem)
        .Field("levelGroup", &LevelSelectPanel::levelGroup)
        .Field("btnBg", &LevelSelectPanel::btnBg)
        .Field("card", &LevelSelectPanel::card);
}

void LevelSelectPanel::Init() {
    // The template only serves for copying and stays hidden; OnOpen activates the items it needs.
    if (levelItem) levelItem->SetActive(false);
    if (btnBg)
        btnBg->onClick.AddListener([self = nk::Ref<LevelSelectPanel>(this)] {
            if (self) self->BtnBgClick();
        });
}

void LevelSelectPanel::OnOpen(const std::any&) {
    LevelModule* levels = Modules::Instance().LevelModule;
    UserModule* users = Modules::Instance().UserModule;
    const User* user = users ? users->GetUser() : nullptr;
    if (!levels || !user) return;
    const std::vector<int> reached = levels->ReachedLevels();
    // Hidden first, so that an item whose level is no longer on the list does not stay visible.
    for (auto& [level, item] : items_)
        if (item) item->SetActive(false);
    for (int level : reached) {
        nk::GameObject* item = ItemOf(level);
        if (!item) continue;
        item->SetActive(true);
        // Nothing is marked as current while RandomLevel is not 0, even if Level matches an item.
        if (nk::Transform* current = item->transform().Find("Current"))
            current->gameObject().SetActive(user->RandomLevel == 0 && user->Level == level);
    }
    const auto* grid = levelGroup ? levelGroup->GetComponent<nk::GridLayoutGroup>() : nullptr;
    if (card && grid) {
        const int columns = std::max(grid->columnCount, 1);
        // Division rounded up: 7 levels in 3 columns give (7 + 2) / 3 = 3 rows, and 6 levels give
        // 2. An empty list gives 0 rows and leaves the card at kCardFrame.
        const int rows = (static_cast<int>(reached.size()) + columns - 1) / columns;
        card->sizeDelta.y = kCardFrame + rows * (grid->cellSize.y + grid->spacing.y);
    }
}

nk::GameObject* LevelSelectPanel::ItemOf(int level) {
    // An entry whose object is gone counts as missing; a new copy then replaces it in the map.
    if (auto it = items_.find(level); it != items_.end() && it->second) return it->second.get();
    if (!levelItem || !levelGroup) return nullptr;
    nk::GameObject* item = nk::Instantiate(*levelItem, levelItem->transform().parent());
    if (!item) return nullptr;
    item->SetName(levelItem->name() + "_" + std::to_string(level));
    item->transform().SetParent(&levelGroup->transform(), false);
    if (nk::Transform* text = item->transform().Find("Text"))
        if (auto* label = text->gameObject().GetComponent<nk::Text>())
            label->text = std::to_string(level);
    // The level is captured by value, so each item starts its own level however the list changes
    // later.
    if (auto* button = item->GetComponent<nk::Button>())
        button->onClick.AddListener([self = nk::Ref<LevelSelectPanel>(this), level] {
            if (self) self->LevelClick(level);
        });
    items_[level] = nk::Ref<nk::GameObject>(item);
    return item;
}

void LevelSelectPanel::BtnBgClick() {
    if (UIManager::Instance) UIManager::Instance->ClosePanel("LevelSelectPanel");
}

void LevelSelectPanel::LevelClick(int level) {
    LevelModule* levels = Modules::Instance().LevelModule;
    // If PlayLevel refuses the level, the panel stays open and the HUD is untouched.
    if (!levels || !levels->PlayLevel(level)) return;
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    ui->ClosePanel("LevelSelectPanel");
    // Opened again, the HUD shows the picked level and its first node's main screen.
    ui->ClosePanel("MainPanel");
    ui->OpenPanel("MainPanel");
}

}  // namespace Core
