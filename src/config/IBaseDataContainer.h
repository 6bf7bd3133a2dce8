#pragma once
// The contract every configuration table fulfils: begin loading, name the table (which is
// also the asset key of its text) and expose its load state.

#include <memory>
#include <string>

namespace Core {

class DataContainerState;

class IBaseDataContainer : public std::enable_shared_from_this<IBaseDataContainer> {
public:
    virtual ~IBaseDataContainer() = default;

    virtual void Load() = 0;
    virtual const std::string& GetConfigName() const = 0;
    virtual DataContainerState& GetState() = 0;

    // Post-load hook a table class may override; runs after the loaded callbacks.
    virtual void OnLoaded() {}
};

}  // namespace Core
