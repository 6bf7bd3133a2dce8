#pragma once
// One asynchronous load: its state while pending and its result once done. A handle can be
// handed back to the asset system, which cancels a pending load or releases what it loaded.

#include <cstdint>
#include <functional>
#include <memory>

namespace nk {

struct ContentDownload;

enum class LoadStatus { Pending, Succeeded, Failed, Released };

namespace detail {

struct LoadOp {
    int64_t frame = 0;  // frame of the request; completes only in a later one
    LoadStatus status = LoadStatus::Pending;
    std::shared_ptr<const void> result;
    std::function<void(LoadOp&)> run;  // does the work and calls back; set by the asset system
    // The file the load waits for; it runs again once that download is done.
    std::shared_ptr<const ContentDownload> awaiting;
};

}  // namespace detail

// What every handle holds, whatever type it loads: enough to follow the load, and for the
// asset system to cancel it or release what it loaded.
class AssetHandleBase {
public:
    bool valid() const { return op_ != nullptr; }
    LoadStatus status() const { return op_ ? op_->status : LoadStatus::Failed; }
    bool isDone() const { return op_ && op_->status != LoadStatus::Pending; }

protected:
    AssetHandleBase() = default;
    explicit AssetHandleBase(std::shared_ptr<detail::LoadOp> op) : op_(std::move(op)) {}
    std::shared_ptr<detail::LoadOp> op_;

private:
    friend class AssetSystem;
};

template <class T>
class AssetHandle : public AssetHandleBase {
public:
    AssetHandle() = default;

    std::shared_ptr<const T> result() const {
        return op_ && op_->status == LoadStatus::Succeeded
                   ? std::static_pointer_cast<const T>(op_->result)
                   : nullptr;
    }

private:
    friend class AssetSystem;
    explicit AssetHandle(std::shared_ptr<detail::LoadOp> op) : AssetHandleBase(std::move(op)) {}
};

}  // namespace nk
