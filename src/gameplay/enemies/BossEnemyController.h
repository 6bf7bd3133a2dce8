#pragma once
// The boss guard: sees the player through a view cone like the ordinary guard, walks its
// route of points once and then keeps the last point as its place, and fires volleys of
// three bullets instead of a shot. It neither hears nor looks for bodies. Its behaviour
// lives in the Boss*State behaviour states of its animator.

#include <memory>
#include <vector>

#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/viewcone/ViewQuad.h"
#include "platform/math/Color.h"

namespace nk {
class Material;
}  // namespace nk

namespace Core {

class BossEnemyController : public EnemyBase {
public:
    static inline const char* const kBulletTemplate = "enemy_bullet";
    static inline const char* const kVolleySound = "attack_gun_boss";
    static constexpr float kVolleyFirstAngle = -20;
    static constexpr float kVolleyAngleStep = 20;
    static constexpr int kVolleyBullets = 3;
    static constexpr float kVolleyHeight = 0.5f;

    std::vector<nk::Ref<nk::GameObject>> points;  // walked once, in order; may be empty
    std::shared_ptr<nk::Material> viewMaterial;
    float lookAngle = 180;  // degrees of each idle turn
    nk::Color normalViewColor{1, 1, 1, 1};
    nk::Color attackViewColor{1, 0, 0, 1};
    // The cone warms from its normal colour to this as the player nears its edge from outside,
    // within dangerDistance units of it: a warning before being seen.
    nk::Color dangerViewColor{1, 0.45f, 0.1f, 0.65f};
    float dangerDistance = 1;
    float attackInterval = 0.5f;  // seconds between volleys
    float viewAngle = 120;        // full opening of the cone, degrees
    float viewDistance = 2;

    int pointIndex = 1;  // the route point the next walk goes to
    nk::Vec3 originPoint;
    nk::Vec3 originDir;
    ViewQuad view;

    static void Describe(nk::FieldList<BossEnemyController>& f);

    void OnCreate() override;
    void Update() override;
    void Init(bool isRestart) override;

    // Whether the player is in sight; tints the cone accordingly.
    bool CheckAttack();
    // The next route point; once the route is walked, its last point every time.
    nk::Vec3 GetNextPoint();
    nk::Vec3 GetOriginDir() const { return originDir; }
    void SetViewQuadActive(bool active) { view.SetActive(active); }
    // Three bullets fanned -20/0/+20 degrees about the facing the boss has when each arrives.
    void FireVolley();

private:
    bool SeesPlayer() const;
};

}  // namespace Core
