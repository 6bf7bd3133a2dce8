#pragma once
// Copies of UI materials that differ only in their stencil state, made once and shared,
// so masked graphics draw with stable material pointers (and batch) frame after frame.
// Stencil values follow one scheme: a mask at depth d (d masks above it) marks bit d, and
// a graphic under n masks draws where the n lower bits are all set.

#include <memory>
#include <vector>

#include "platform/render/Material.h"

namespace nk {

class StencilMaterials {
public:
    // `base` with `stencil`; the same pair always gives the same material.
    const Material* Get(const std::shared_ptr<const Material>& base, const StencilState& stencil);

    // The states the masks and masked graphics use.
    static StencilState MaskWrite(int depth, bool showGraphic);
    static StencilState MaskErase(int depth);
    static StencilState InsideMasks(int depth);
    static StencilState OutsideMasks(int depth);

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Material> base;  // kept so its address is never reused
        StencilState stencil;
        std::unique_ptr<Material> material;
    };
    std::vector<Entry> entries_;
};

}  // namespace nk
