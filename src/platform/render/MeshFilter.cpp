/*
 * Exposes the mesh as a field through SetSharedMesh, so assigning it also clears ownMesh_.
 */
#include "platform/render/MeshFilter.h"

#include "platform/templates/ComponentRegistry.h"

namespace nk {

void MeshFilter::Describe(FieldList<MeshFilter>& f) {
    f.Property("mesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh);
}

}  // namespace nk
