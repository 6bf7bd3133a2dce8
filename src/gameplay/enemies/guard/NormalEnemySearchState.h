#pragma once
// The guard looks around where it lost track: it sweeps from one side to the other every
// search interval, and after the search time walks back to its patrol.

#include "platform/animation/StateBehaviour.h"

namespace nk {
class Transform;
}

namespace Core {

class NormalEnemyController;

class NormalEnemySearchState final : public nk::StateBehaviour {
public:
    nk::Transform* transform = nullptr;
    NormalEnemyController* controller = nullptr;
    float timer = 0;
    float interval = 0;
    bool stop = false;
    bool isFirst = true;
    int sign = 1;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
    void OnStateExit(nk::Animator& animator) override;

private:
    void Search(float dt);
};

}  // namespace Core
