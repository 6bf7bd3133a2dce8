#pragma once
// The map's exit: the player walking into its trigger raises EnterEndPortal. Whether the
// node may end is the map controller's call, not the portal's.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class EndPortal final : public nk::Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    static void Describe(nk::FieldList<EndPortal>& f);

    void OnTriggerEnter(nk::Collider& other) override;
};

}  // namespace Core
