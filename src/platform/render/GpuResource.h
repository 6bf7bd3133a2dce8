#pragma once
// Backend data attached to a mesh or texture, with counters of how often it was sent.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace nk {

// It belongs to the backend that made it; a backend finding one of another (or of a
// dead) backend replaces it.
class GpuResource {
public:
    virtual ~GpuResource() = default;
    const void* owner = nullptr;
    std::weak_ptr<void> ownerAlive;  // expires with the backend: then nothing is freed on it
    uint64_t uploadedVersion = 0;
    size_t vertexCapacity = 0;  // in vertices
    size_t indexCapacity = 0;   // in indices
    int uploads = 0;            // times the data went to the buffers
    int allocations = 0;        // times the buffers were (re)created

    bool OwnedBy(const void* backend) const { return owner == backend && !ownerAlive.expired(); }
};

}  // namespace nk
