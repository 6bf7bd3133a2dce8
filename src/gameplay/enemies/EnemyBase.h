#pragma once
// What every enemy shares: health and the short protection after a hit, taking knife hits
// and announcing each one on the event bus, ending its life when its death state asks,
// scattering money pickups around the body, reporting the death to its map, and turning
// smoothly toward a direction its behaviour states choose.
//
// The guard, the boss and the fleeing bonus enemy derive from it. They override the
// engine hooks (OnCreate, OnEnable, Update, OnDisable) and Init, Hurt and Death, calling
// this base version first; the per-frame behaviour itself lives in their animator's
// behaviour states, which use IsDeath, IsSuperHurt, SetColliderDisable, DeathDropMoney,
// SetLookDir and CancelLookDir.

#include <functional>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class Animator;
class Collider;
class NavMeshAgent;
}  // namespace nk

namespace Core {

class EnemyBase : public nk::Component {
public:
    enum class deathType : int { live = 0, normal = 1, bad = 2 };

    static inline const char* const kMoneyTemplate = "scene_money";
    static inline const char* const kHurtEffect = "eff_hurt_enemy";
    static inline const char* const kHitEffect = "eff_player_hit";
    static constexpr float kEffectLife = 0.5f;
    static constexpr float kDropFlight = 0.5f;

    int health = 1;
    int dropMoney = 0;
    int dropScore = 0;
    float rotateSpeed = 360;  // degrees per second, to time a look turn
    float protectTime = 0.5f;
    // Set by the map controller; called with the enemy's object when its death completes.
    std::function<void(nk::GameObject*)> DeathCallball;
    int curHealth = 0;
    nk::Ref<nk::Animator> animator;
    nk::Vec3 curLookDir;
    float curRotateTime = 0;
    float curRotateAngle = 0;
    bool needRotate = false;
    bool isSuperHurt = false;
    nk::Ref<nk::Collider> collider;
    nk::Ref<nk::NavMeshAgent> agent;  // null on enemies that do not walk the navigation mesh
    float protectTimer = 0;

    static void Describe(nk::FieldList<EnemyBase>& f);
    // The fields every subclass's Describe lists first.
    template <class T>
    static void DescribeEnemy(nk::FieldList<T>& f) {
        f.Field("health", &EnemyBase::health)
            .Field("dropMoney", &EnemyBase::dropMoney)
            .Field("dropScore", &EnemyBase::dropScore)
            .Field("rotateSpeed", &EnemyBase::rotateSpeed)
            .Field("protectTime", &EnemyBase::protectTime);
    }

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    virtual void Init(bool isRestart);
    virtual void Hurt(int damage, bool superKill);
    virtual void Death();

    bool IsDeath() const { return curHealth <= 0; }
    bool IsProtect() const { return protectTimer > 0; }
    bool IsSuperHurt() const { return isSuperHurt; }
    float GetRotateSpeed() const { return rotateSpeed; }
    void SetColliderDisable();
    void DeathDropMoney();
    void SetLookDir(nk::Vec3 dir);
    void CancelLookDir() { needRotate = false; }

private:
    void PlayHurtEffect(const char* key);
};

}  // namespace Core
