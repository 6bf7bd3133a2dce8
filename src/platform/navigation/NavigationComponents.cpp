#include "platform/navigation/NavigationComponents.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void NavMeshAgent::Describe(FieldList<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

void RegisterNavigationComponents() {
    ComponentRegistry::Instance().Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace nk
