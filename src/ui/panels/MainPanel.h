#pragma once
// The HUD of a map node in play. A drag anywhere on it steers the player through a floating
// joystick (the arrow keys and WASD steer the same way); the first drag or key of an opening
// starts the node. It shows the level, the money, the kills, the combo with its time bar, a
// health bar that floats over the player and shakes on a hit, a marker over every guard on
// the player's track ("Alert" or "Trace"), and in rewarded levels the node's countdown.

#include <any>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Object.h"
#include "platform/ui/PointerHandlers.h"
#include "ui/framework/BasePanel.h"
#include "ui/panels/KeyboardStick.h"
#include "ui/panels/Tutorial.h"

namespace nk {
class Canvas;
class Image;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace nk

namespace Core {

// A guard's marker in use; a pair is the same when both halves are.
struct EnemyTipStruct {
    nk::Ref<nk::GameObject> tipUI;
    nk::Ref<nk::GameObject> enemy;
    friend bool operator==(const EnemyTipStruct& a, const EnemyTipStruct& b) {
        return a.tipUI.get() == b.tipUI.get() && a.enemy.get() == b.enemy.get();
    }
};

class MainPanel : public BasePanel,
                  public nk::IBeginDragHandler,
                  public nk::IDragHandler,
                  public nk::IEndDragHandler {
public:
    // Over the character's feet, where its head is.
    static constexpr float kOverHead = 2.5f;
    static constexpr float kHpShakeRadius = 10;
    static constexpr float kTipTimeHold = 2;
    static constexpr float kTipTimeScaleTime = 2;
    static inline const std::string kMusic = "bgm4";
    static inline const std::string kKillColor = "<color=#e192ff>";

    // Set in the template.
    nk::Ref<nk::GameObject> barHp;
    nk::Ref<nk::Image> barHpRed;
    nk::Ref<nk::Image> barHpWhite;
    float hpBarDelay = 2;
    float hpBarShakeDelay = 0.3f;
    nk::Ref<nk::GameObject> joystick;
    nk::Ref<nk::GameObject> stick;
    float maxDistance = 90;
    bool isAnchored = false;
    nk::Ref<nk::GameObject> startTip;
    nk::Ref<nk::GameObject> controlTip;
    nk::Ref<nk::GameObject> level;
    nk::Ref<nk::Text> txtLevel;
    nk::Ref<nk::Text> txtMoney;
    nk::Ref<nk::GameObject> killCount;
    nk::Ref<nk::Text> txtKillCount;
    nk::Ref<nk::GameObject> superKill;
    nk::Ref<nk::GameObject> simpleCombo;
    nk::Ref<nk::Text> txtSuperKill;
    nk::Ref<nk::Slider> timeSuperKill;
    nk::Ref<nk::GameObject> btnSetting;
    nk::Ref<nk::GameObject> levelGroup;
    nk::Ref<nk::GameObject> enemyTipGroup;
    // Children "Alert" and "Trace"; the first idle marker itself.
    nk::Ref<nk::GameObject> enemyTip;
    nk::Ref<nk::GameObject> hurtEffect;
    nk::Ref<nk::GameObject> btnShop;
    // Opens the level select; shown with the shop on a level's main screen.
    nk::Ref<nk::GameObject> btnLevels;
    nk::Ref<nk::GameObject> endTime;
    nk::Ref<nk::Text> minTime;
    nk::Ref<nk::Text> secTime;
    nk::Ref<nk::GameObject> tipTime;
    nk::Ref<nk::GameObject> tipEndTime;
    // The first level's hints (a child "Text"); see Tutorial.
    nk::Ref<nk::GameObject> tutorialTip;

    // Run time.
    nk::Ref<nk::Canvas> canvas;
    nk::Ref<nk::GameObject> player;
    nk::Ref<nk::RectTransform> joystickTrans;
    nk::Ref<nk::RectTransform> stickTrans;
    float superKillDuration = 0;
    float superKillTimer = 0;
    float hpBarTimer = 0;
    std::vector<nk::Ref<nk::GameObject>> enemyTipPool;  // the top is the back
    std::vector<EnemyTipStruct> curEnemyTipList;
    std::vector<EnemyTipStruct> tempEnemyTipList;
    float hpShakeTimer = 0;
    bool isPlaying = false;

    static void Describe(nk::FieldList<MainPanel>& f);

    void Init() override;
    void OnOpen(const std::any& arg) override;
    void OnCLose() override;
    void Update() override;
    void OnDestroy() override;
    const Tutorial& tutorial() const { return tutorial_; }

    // A drag anywhere on the panel steers; positions are the pointer's, in canvas units.
    void OnBeginDrag(const nk::PointerEventData& e) override;
    void OnDrag(const nk::PointerEventData& e) override;
    void OnEndDrag(const nk::PointerEventData& e) override;

    void BtnShopClick();
    void BtnSettingClick();
    void BtnLevelsClick();

    void SuperKillHandler(const std::any& payload);
    void SuperKillEndHandler(const std::any& payload);
    void SetPlayerHpHandler(const std::any& payload);
    void SetEnemyTipHandler(const std::any& payload);
    void RemoveEnemyTipHandler(const std::any& payload);
    void LevelEndHandler(const std::any& payload);
    void HpBarShakeHandler(const std::any& payload);
    void CurrencyChangeHandler(const std::any& payload);

    // The marker of `enemy`: its own if it has one, else one from the pool or a new copy.
    nk::GameObject* GetEnemyTip(nk::GameObject& enemy);

private:
    enum class Steering { None, Pointer, Keys };

    void Subscribe(bool on);
    // In the joystick's own space (where its anchoredPosition is measured), which a drag and
    // the keys share.
    void DragBegin(nk::Vec2 at);
    void DragMove(nk::Vec2 at);
    void DragEnd();
    void UpdateKeyboard();
    void UpdateKillCount();
    void UpdateHpBar(float dt);
    void UpdateEnemyTips();
    void UpdateCountdown(float dt);
    void UpdateTutorial();
    void ShowTutorialHint();
    void ShowMoney();
    // The profile's money with what this level has brought in so far.
    int MoneyOnHand() const;
    void ReturnEnemyTip(const EnemyTipStruct& pair);
    // The point over a character's head as the main camera sees it, in the space of `node`'s
    // anchoredPosition; false without a camera or behind it.
    bool OverHead(const nk::Transform& character, const nk::RectTransform& node,
                  nk::Vec2& out) const;
    nk::Vec2 JoystickOrigin() const;
    void PlaceJoystick(nk::Vec2 base, nk::Vec2 knob);

    KeyboardStick keyboard_;
    Tutorial tutorial_;
    float walked_ = 0;  // by the player since the node began, for the tutorial
    nk::Vec3 lastPlayerPosition_;
    bool trackingPlayer_ = false;
    Steering steering_ = Steering::None;
    // Where the joystick stands while the keys steer: its place in the template.
    nk::Vec2 keyboardStickPoint_;
    nk::Vec2 base_;
    nk::Vec2 shakeOffset_;
    // Built again every frame into the same buffers, so the texts cost no allocation.
    std::string killText_;
    int shownMoney_ = 0;  // what txtMoney shows
};

}  // namespace Core
