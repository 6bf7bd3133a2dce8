#pragma once
// The levels reached so far on a card over a dimmed screen, a button for each in a grid with
// the one being played marked: a tap plays that level from its first node, a tap on the
// dimmed background closes the card. The main screen's levels button opens it.

#include <any>
#include <map>

#include "platform/scene/Object.h"
#include "ui/framework/BasePanel.h"

namespace nk {
class Button;
class RectTransform;
}  // namespace nk

namespace Core {

class LevelSelectPanel : public BasePanel {
public:
    // Copied once per level (named "LevelItem_<level>"): a button with children "Text" (the
    // level's number) and "Current" (shown on the level being played).
    nk::Ref<nk::GameObject> levelItem;
    // The grid the copies go in.
    nk::Ref<nk::GameObject> levelGroup;
    // The dimmed background round the card.
    nk::Ref<nk::Button> btnBg;
    // The card, as tall as its rows of levels need.
    nk::Ref<nk::RectTransform> card;
    // The card's height beside the grid's rows: its header, the margins and the hint.
    static constexpr float kCardFrame = 210;

    static void Describe(nk::FieldList<LevelSelectPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override {}

    void BtnBgClick();
    void LevelClick(int level);

private:
    nk::GameObject* ItemOf(int level);

    std::map<int, nk::Ref<nk::GameObject>> items_;
};

}  // namespace Core
