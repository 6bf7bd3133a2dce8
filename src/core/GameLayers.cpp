/*
 * Enters the names of layers 8 to 14 in the engine's layer table, so that a lookup by name can
 * find their numbers.
 */
#include "core/GameLayers.h"

#include "platform/scene/Layers.h"

namespace Core {

void GameLayers::Register() {
    nk::Layers::Register(kWall, "Wall");
    nk::Layers::Register(kModel, "Model");
    nk::Layers::Register(kPlayer, "Player");
    nk::Layers::Register(kEnemy, "Enemy");
    nk::Layers::Register(kBullet, "Bullet");
    nk::Layers::Register(kProp, "Prop");
    nk::Layers::Register(kGround, "Ground");
}

}  // namespace Core
