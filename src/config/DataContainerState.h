#pragma once
// Load state of one table: whether its rows are in memory, and who wants to hear when
// they arrive.

#include <functional>
#include <vector>

namespace Core {

class IBaseDataContainer;

class DataContainerState {
public:
    // A loaded callback is identified by its owner, so the owner can take it away again.
    struct LoadedCallback {
        const void* owner = nullptr;
        std::function<void(IBaseDataContainer&)> call;
    };

    explicit DataContainerState(IBaseDataContainer& container) : _container(&container) {}

    void AddLoadedEvent(const void* owner, std::function<void(IBaseDataContainer&)> call);
    void RemoveLoadedEvent(const void* owner);

    // Marks the table loaded, calls every loaded callback with it, then the table's hook.
    void OnLoaded();

    IBaseDataContainer& container() const { return *_container; }

    bool Loaded = false;
    std::vector<LoadedCallback> loadedEvent;

private:
    IBaseDataContainer* _container;
};

}  // namespace Core
