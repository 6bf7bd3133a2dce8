/*
 * Call this before creating templates that name RedPointTips, since the registry looks classes up
 * by name.
 */
#include "ui/redpoint/RedPointComponents.h"

#include "platform/templates/ComponentRegistry.h"
#include "ui/redpoint/RedPointTips.h"

namespace Core {

void RegisterRedPointComponents() {
    nk::ComponentRegistry::Instance().Register<RedPointTips>("RedPointTips");
}

}  // namespace Core
