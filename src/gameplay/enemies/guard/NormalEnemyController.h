#pragma once
// The ordinary guard: what it sees (the player in its cone, bodies it has not noticed yet),
// what it hears (hits near it), its patrol ring or home, where to go when tracing, and the
// look of a shot. It decides nothing itself: its animator's behaviour states ask it every
// frame and fire the parameters that move it from state to state.

#include <any>
#include <vector>

#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/viewcone/ViewQuad.h"
#include "platform/math/Color.h"

namespace nk {
class LineRenderer;
class Material;
class MeshFilter;
class MeshRenderer;
}  // namespace nk

namespace Core {

class NormalEnemyController : public EnemyBase {
public:
    // Where the tracer starts and the muzzle flash sits, in the guard's own frame.
    static constexpr nk::Vec3 ATTACK_LINE_OFFSET{0.17f, 0.9f, 0.79f};
    static constexpr nk::Vec3 ATTACK_FIRE_OFFSET{0.28f, 0.7f, 0.8f};
    static inline const char* const kFireEffect = "eff_gun_fire";
    static constexpr float kAttackLineTime = 0.05f;
    // A guard without a ring walks home once it stands farther than this from it.
    static constexpr float kHomeDistance = 0.2f;

    nk::Ref<nk::LineRenderer> attackLine;
    std::vector<nk::Ref<nk::GameObject>> points;  // patrol points in patrol order
    std::shared_ptr<nk::Material> viewMaterial;   // each guard draws with its own copy
    nk::Color normalViewColor = nk::Color::White();
    nk::Color attackViewColor{1, 0, 0, 1};
    // The cone warms from its normal colour to this as the player nears its edge from outside,
    // within dangerDistance units of it: a warning before being seen.
    nk::Color dangerViewColor{1, 0.45f, 0.1f, 0.65f};
    float dangerDistance = 1;
    float lookAngle = 180;
    int damage = 1;
    float attackInterval = 0.5f;
    float viewAngle = 120;  // full opening
    float viewDistance = 2;
    float searchTime = 5;
    float searchLookAngle = 180;
    float searchInterval = 0.5f;
    float alertTime = 3;
    float listenDistance = 1.5f;
    float maxTraceDistance = 10;

    nk::Vec3 originPoint;
    nk::Vec3 originDir;
    nk::Vec3 patrolPoint;
    int patrolIndex = 0;
    nk::Vec3 tracePoint;
    std::vector<nk::Ref<nk::GameObject>> checkedDeathList;
    ViewQuad view;  // the cone's quad, mesh and renderer
    nk::Ref<nk::GameObject> fireEffect;

    static void Describe(nk::FieldList<NormalEnemyController>& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Init(bool isRestart) override;

    bool CheckAttack();
    bool CheckAlert();
    bool GetPatrolPoint(nk::Vec3& point) const;
    void RefreshNextPatrolPoint();
    bool CheckTraceDisOut() const;
    void SetTracePoint(nk::Vec3 point) { tracePoint = point; }
    nk::Vec3 GetTracePoint() const { return tracePoint; }
    nk::Vec3 GetOriginDir() const { return originDir; }
    void SetViewQuadActive(bool active);
    void PlayAttackLine(nk::Vec3 aim);
    void PlayAttackFire();
    void ListenHandler(const std::any& payload);

private:
    // True when `target` is within reach and angle with no wall on the sight line.
    bool Sees(nk::Vec3 target) const;
    void SetViewColor(nk::Color color);
    nk::Vec3 PointPosition(size_t index) const;

    bool fireEffectPending_ = false;
};

}  // namespace Core
