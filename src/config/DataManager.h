#pragma once
// Loads every configuration table once per process, counts the finished ones so start-up
// can wait for all of them, and hands the tables out afterwards. Also holds the run
// settings once their asset has arrived.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/IBaseDataContainer.h"
#include "core/RunType.h"
#include "platform/scene/Routine.h"

namespace nk {
struct TextAsset;
}

namespace Core {

class CommonContainer;
struct GameSetting;

// One table class of the program: its class name and how to make an empty one.
struct ContainerType {
    std::string name;
    std::shared_ptr<IBaseDataContainer> (*create)();
};

class DataManager {
public:
    static DataManager& Instance();

    void Load(bool isAsync);
    // Load(true), then one frame's wait.
    nk::Routine LoadAsync();
    bool isLoading() const { return _total > 0 && _cur != _total; }
    bool IsLoaded() const { return _cur > 0 && _cur >= _total; }
    int Cur() const { return _cur; }
    int Total() const { return _total; }

    // Hook for tables registered by hand before the count; this game registers none.
    void Register() {}
    // Stores the table under its table name, replacing one stored there before.
    void AddContainer(std::shared_ptr<IBaseDataContainer> table);
    // Every table class of the game in load order (the generic table is not one of them).
    static const std::vector<ContainerType>& GetConfigTypes();
    void OnLoadedEvent(IBaseDataContainer& table);
    void LoadConfigFile(const std::string& configName,
                        std::function<void(std::shared_ptr<const nk::TextAsset>)> callBack);
    // Loads a table's own text and hands it to its OnFinish, unless the table is gone by
    // the time the text arrives.
    template <class Table>
    void LoadTableText(Table& table) {
        std::weak_ptr<IBaseDataContainer> self = table.weak_from_this();
        LoadConfigFile(table.configNameRes, [self](std::shared_ptr<const nk::TextAsset> asset) {
            if (auto alive = self.lock()) static_cast<Table&>(*alive).OnFinish(asset);
        });
    }

    // The table stored under T's class name, made empty and stored when there is none.
    template <class T>
    std::shared_ptr<T> GetContainer();
    std::shared_ptr<IBaseDataContainer> GetContainer(const ContainerType& type);
    // The generic table stored under that key; null when absent or not a generic table.
    std::shared_ptr<CommonContainer> GetContainer(const std::string& key);

    // Loads the run settings asset "<run type name>Setting" into Setting: the defaults when
    // it does not load.
    void LoadGameSetting(RunType runType);

    static std::vector<std::pair<std::string, std::shared_ptr<IBaseDataContainer>>> containers;
    static std::shared_ptr<const GameSetting> Setting;

    // Drops every table, the counts, the tuning row and the settings.
    static void ResetForTests();

private:
    std::shared_ptr<IBaseDataContainer> Find(const std::string& key) const;
    void Store(const std::string& key, std::shared_ptr<IBaseDataContainer> table);
    void StartLoading(IBaseDataContainer& table);

    int _cur = 0;
    int _total = 0;
    bool isAsync = false;
};

template <class T>
std::shared_ptr<T> DataManager::GetContainer() {
    if (auto found = std::dynamic_pointer_cast<T>(Find(T::kClassName))) return found;
    auto table = std::make_shared<T>();
    Store(T::kClassName, table);
    return table;
}

}  // namespace Core
