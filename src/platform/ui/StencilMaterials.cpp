/*
 * Supplies the stencil states for nested masks and caches one material copy per pair of base
 * material and state. A mask draws with MaskWrite to set its bit, the graphics under it test the
 * bits with InsideMasks or OutsideMasks, and MaskErase takes the bit away again. The state
 * builders are pure functions of the depth; only Get touches the cache.
 */
#include "platform/ui/StencilMaterials.h"

namespace nk {

const Material* StencilMaterials::Get(const std::shared_ptr<const Material>& base,
                                      const StencilState& stencil) {
    // A handful of entries (materials times mask depths): a linear look-up is the cheapest.
    for (const Entry& e : entries_)
        if (e.base == base && e.stencil == stencil) return e.material.get();
    // `base` must not be null. The copy is taken once, so later changes to the base do not reach
    // it.
    auto material = std::make_unique<Material>(*base);
    material->stencil = stencil;
    const Material* result = material.get();
    // Growing the vector moves the owning pointers, not the materials, so pointers handed out
    // earlier stay valid.
    entries_.push_back({base, stencil, std::move(material)});
    return result;
}

StencilState StencilMaterials::MaskWrite(int depth, bool showGraphic) {
    const int bit = 1 << depth;
    StencilState s;
    s.enabled = true;
    s.pass = StencilOp::Replace;
    s.colorWrite = showGraphic;
    if (depth == 0) {
        s.reference = 1;
        s.compare = CompareFunction::Always;
    } else {
        // Only inside the masks above: the new bit is set where all lower ones are.
        s.reference = bit | (bit - 1);
        // At depth 2 the bit is 4, the reference 7 and the read mask 3: pixels whose two low bits
        // are set pass and become 7.
        s.compare = CompareFunction::Equal;
        s.readMask = bit - 1;
        s.writeMask = bit | (bit - 1);
    }
    return s;
}

StencilState StencilMaterials::MaskErase(int depth) {
    const int bit = 1 << depth;
    StencilState s;
    s.enabled = true;
    s.colorWrite = false;
    if (depth == 0) {
        s.reference = 1;
        s.pass = StencilOp::Zero;
        s.compare = CompareFunction::Always;
    } else {
        // Undoes MaskWrite: at depth 2 the reference is 3 and the write mask 7, so a pixel holding
        // 7 goes back to 3 and the outer masks stay.
        s.reference = bit - 1;
        s.pass = StencilOp::Replace;
        s.compare = CompareFunction::Equal;
        s.readMask = bit - 1;
        s.writeMask = bit | (bit - 1);
    }
    return s;
}

StencilState StencilMaterials::InsideMasks(int depth) {
    StencilState s;
    s.enabled = true;
    // Two masks give 3, so both low bits must be set. Depth 0 gives a read mask of 0, which passes
    // everywhere.
    s.reference = (1 << depth) - 1;
    s.readMask = s.reference;
    s.writeMask = 0;
    s.compare = CompareFunction::Equal;
    return s;
}

StencilState StencilMaterials::OutsideMasks(int depth) {
    StencilState s = InsideMasks(depth);
    // Passes where at least one of the enclosing bits is clear; at depth 0 nothing passes.
    s.compare = CompareFunction::NotEqual;
    return s;
}

}  // namespace nk
