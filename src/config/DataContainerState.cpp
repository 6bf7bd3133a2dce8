#include "config/DataContainerState.h"

#include <algorithm>

#include "config/IBaseDataContainer.h"

namespace Core {

void DataContainerState::AddLoadedEvent(const void* owner,
                                        std::function<void(IBaseDataContainer&)> call) {
    loadedEvent.push_back({owner, std::move(call)});
}

void DataContainerState::RemoveLoadedEvent(const void* owner) {
    std::erase_if(loadedEvent, [owner](const LoadedCallback& c) { return c.owner == owner; });
}

void DataContainerState::OnLoaded() {
    Loaded = true;
    // Callbacks may take themselves off the list (the manager's counter does), so walk a copy.
    std::vector<LoadedCallback> callbacks = loadedEvent;
    for (LoadedCallback& callback : callbacks) callback.call(*_container);
    _container->OnLoaded();
}

}  // namespace Core
