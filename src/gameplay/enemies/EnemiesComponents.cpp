#include "gameplay/enemies/EnemiesComponents.h"

#include "gameplay/enemies/EnemyBase.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterEnemiesComponents() {
    nk::ComponentRegistry::Instance().Register<EnemyBase>("EnemyBase");
}

}  // namespace Core
