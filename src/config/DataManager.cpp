/*
 * Owns the configuration tables and follows their loading. Load starts each table with a callback
 * of the manager attached; a table's text comes through ResManager to its OnFinish, whose loaded
 * event brings control back to OnLoadedEvent to raise the count. The table list and the run
 * settings are static, while the counts belong to the instance. Tables added by hand must be in
 * the list before Load, which neither counts nor starts later ones.
 */
#include "config/DataManager.h"

#include <algorithm>

#include "assets/ResManager.h"
#include "config/CommonContainer.h"
#include "config/ConfigI18nCommons.h"
#include "config/ConfigLevel.h"
#include "config/ConfigMapA.h"
#include "config/ConfigMapB.h"
#include "config/ConfigMapRendererA.h"
#include "config/ConfigMapRendererB.h"
#include "config/ConfigSkin.h"
#include "config/GameSetting.h"
#include "config/Global.h"
#include "config/GlobalContainer.h"
#include "config/I18nCommons.h"
#include "core/LogUtil.h"
#include "platform/assets/TextAsset.h"

namespace Core {

std::vector<std::pair<std::string, std::shared_ptr<IBaseDataContainer>>> DataManager::containers;
std::shared_ptr<const GameSetting> DataManager::Setting;

namespace {

template <class T>
ContainerType TypeOf() {
    // The lambda captures nothing, so it converts to the plain function pointer that
    // ContainerType::create holds.
    return {T::kClassName,
            [] { return std::shared_ptr<IBaseDataContainer>(std::make_shared<T>()); }};
}

std::unique_ptr<DataManager>& InstanceStorage() {
    static std::unique_ptr<DataManager> instance;
    return instance;
}

}  // namespace

DataManager& DataManager::Instance() {
    auto& instance = InstanceStorage();
    if (!instance) instance = std::make_unique<DataManager>();
    return *instance;
}

void DataManager::ResetForTests() {
    InstanceStorage().reset();
    containers.clear();
    Setting.reset();
    Global::Instance.reset();
}

const std::vector<ContainerType>& DataManager::GetConfigTypes() {
    // The load order of the tables.
    static const std::vector<ContainerType> types = {
        TypeOf<ConfigI18nCommonsContainer>(),  TypeOf<ConfigLevelContainer>(),
        TypeOf<ConfigMapAContainer>(),         TypeOf<ConfigMapBContainer>(),
        TypeOf<ConfigMapRendererAContainer>(), TypeOf<ConfigMapRendererBContainer>(),
        TypeOf<ConfigSkinContainer>(),         TypeOf<GlobalContainer>(),
        TypeOf<I18nCommonsContainer>(),
    };
    return types;
}

void DataManager::Load(bool async) {
    // A second call during or after a load does nothing, so the counts are not started twice.
    if (isLoading() || IsLoaded()) return;
    isAsync = async;
    Register();
    const std::vector<ContainerType>& types = GetConfigTypes();
    // Set before any table starts, so that finished tables are measured against the full number:
    // nine typed tables and none added by hand give 9.
    _total = int(types.size() + containers.size());
    LogUtil::LogFormat("BaseDataContainer count={0}", _total);
    // Tables added by hand first; copy the list, since loading the typed tables adds to it.
    auto registered = containers;
    for (auto& [key, table] : registered) StartLoading(*table);
    for (const ContainerType& type : types) StartLoading(*GetContainer(type));
}

nk::Routine DataManager::LoadAsync() {
    Load(true);
    // This waits one frame, not for the tables; whether they have arrived is told by IsLoaded.
    co_await nk::NextFrame{};
}

void DataManager::StartLoading(IBaseDataContainer& table) {
    DataContainerState& state = table.GetState();
    state.Loaded = false;
    // Attached before Load, so that a text arriving within that call is counted too.
    state.AddLoadedEvent(this, [this](IBaseDataContainer& t) { OnLoadedEvent(t); });
    table.Load();
}

void DataManager::OnLoadedEvent(IBaseDataContainer& table) {
    _cur += 1;
    // Taking the callback off keeps a later OnLoaded of the same table from raising the count
    // again.
    table.GetState().RemoveLoadedEvent(this);
}

void DataManager::AddContainer(std::shared_ptr<IBaseDataContainer> table) {
    if (!table) return;
    std::string key = table->GetConfigName();
    // The key here is the table name, whereas typed tables are stored under their class name, such
    // as "ConfigLevelContainer" for the table "ConfigLevel".
    Store(key, std::move(table));
}

void DataManager::LoadConfigFile(
    const std::string& configName,
    std::function<void(std::shared_ptr<const nk::TextAsset>)> callBack) {
    if (!ResManager::Instance) {
        LogUtil::LogError("config table " + configName + " cannot load: no ResManager");
        return;
    }
    ResManager::Instance->LoadTemplateAsync<nk::TextAsset>(configName, std::move(callBack));
}

std::shared_ptr<IBaseDataContainer> DataManager::GetContainer(const ContainerType& type) {
    if (auto found = Find(type.name)) return found;
    auto table = type.create();
    // The list's reference keeps the table alive while its text loads, since LoadTableText holds
    // only a weak one.
    Store(type.name, table);
    return table;
}

std::shared_ptr<CommonContainer> DataManager::GetContainer(const std::string& key) {
    std::shared_ptr<IBaseDataContainer> found = Find(key);
    if (!found) return nullptr;
    // Typed tables share the list, so "ConfigLevelContainer" can be found here yet fail the cast:
    // that logs an error and gives null, while an unknown key gives null silently.
    auto common = std::dynamic_pointer_cast<CommonContainer>(found);
    if (!common) LogUtil::LogError("table " + key + " is not a generic table");
    return common;
}

void DataManager::LoadGameSetting(RunType runType) {
    // The loader must be known before the asset is requested, as it is what turns the file's text
    // into a GameSetting.
    GameSetting::RegisterLoader();
    std::string key = std::string(nk::EnumName(runType)) + "Setting";
    if (!ResManager::Instance) {
        LogUtil::LogError("run settings " + key + " cannot load: no ResManager");
        return;
    }
    // Start-up waits for the settings: one that does not load (its line is logged) leaves
    // the defaults.
    ResManager::Instance->LoadTemplateAsync<GameSetting>(
        key, [](std::shared_ptr<const GameSetting> setting) {
            Setting = setting ? std::move(setting) : std::make_shared<const GameSetting>();
        });
}

std::shared_ptr<IBaseDataContainer> DataManager::Find(const std::string& key) const {
    for (const auto& [name, table] : containers)
        if (name == key) return table;
    return nullptr;
}

void DataManager::Store(const std::string& key, std::shared_ptr<IBaseDataContainer> table) {
    for (auto& [name, stored] : containers) {
        if (name == key) {
            // Replacing in place keeps the table's position, and with it the order in which Load
            // starts the tables added by hand.
            stored = std::move(table);
            return;
        }
    }
    containers.emplace_back(key, std::move(table));
}

}  // namespace Core
