/*
 * Gives each test its own content folder under the temp directory, a catalogue for it and an
 * engine running on it. AddAsset and AddTables write files and collect catalogue entries in
 * memory, so they come before Start, which writes the catalogue once and creates the engine with
 * its ResManager. LoadAll then asks for the tables and runs frames until they are in. The managers
 * outlive a single test, so TearDown resets them before the folder goes.
 */
#include "config/TableFixture.h"

#include <unistd.h>

#include <fstream>

#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace nktest {

void TableFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name together keep test processes that run side by side out of
    // each other's folders.
    std::string name = std::string("nk_config_") + std::to_string(::getpid()) + "_" +
                       info->test_suite_name() + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise become nested
    // folders.
    for (char& c : name)
        if (c == '/') c = '_';
    folder_ = fs::temp_directory_path() / name;
    // A killed run leaves its folder behind and process ids come round again, so old files are
    // cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "files");
    log_ = std::make_unique<nk::LogCapture>();
    Core::LogUtil::Init(Core::LogEnableType::Debug);
}

void TableFixture::TearDown() {
    // The engine goes first, while the managers, the log capture and the folder it works with are
    // still there.
    engine_.reset();
    Core::DataManager::ResetForTests();
    Core::ResManager::ResetForTests();
    Core::LogUtil::ResetForTests();
    nk::AssetSystem::SetContentDir("");
    log_.reset();
    fs::remove_all(folder_);
}

// Valid here means loading without a warning, not fully linked: level 3 names maps 12 to 14, while
// both map tables hold only 11.
std::map<std::string, std::string> TableFixture::ValidTables() {
    return {
        {"ConfigI18nCommons", R"({"dataList":[{"id":1,"cn":"确定","en":"OK"}]})"},
        {"ConfigLevel",
         R"({"dataList":[{"id":1,"node_ids":[11],"is_rewarded":false},
                         {"id":3,"node_ids":[12,13,14],"is_rewarded":true}]})"},
        {"ConfigMapA", R"({"dataList":[{"id":11,"res":"Map_01","money":40,"score":100,
                                        "renderer_id":1}]})"},
        {"ConfigMapB", R"({"dataList":[{"id":11,"res":"Map_01","money":50,"score":100,
                                        "renderer_id":1}]})"},
        {"ConfigMapRendererA", R"({"dataList":[{"id":1,"fog_color":"2B3A55",
                                  "light_color":"FFE6C7","light_intensity":1.1}]})"},
        {"ConfigMapRendererB", R"({"dataList":[{"id":1,"fog_color":"3B2F4F",
                                  "light_color":"FFD9B3","light_intensity":0.9}]})"},
        {"ConfigSkin", R"({"dataList":[{"id":1,"perfab":"Player_01","head":"head_01"}]})"},
        {"Global", R"({"dataList":[{"random_map":[1,3],"fail_timer":10}]})"},
        {"I18nCommons", R"({"dataList":[{"id":10001,"en":"Move","cn":"移动","tw":"移動"}]})"},
    };
}

void TableFixture::AddAsset(const std::string& key, const std::string& type,
                            const std::string& text) {
    // The text gets a file of its own, so malformed table text cannot spoil the catalogue around
    // it. The key goes into the JSON unescaped and has to be a plain name.
    std::string file = "files/" + key + ".json";
    std::ofstream(folder_ / file, std::ios::binary) << text;
    if (!catalog_.empty()) catalog_ += ",";
    catalog_ += R"({"key":")" + key + R"(","type":")" + type + R"(","file":")" + file + R"("})";
}

void TableFixture::AddTables(const std::map<std::string, std::string>& tables) {
    for (const auto& [key, text] : tables) AddAsset(key, "text", text);
}

void TableFixture::Start() {
    // The stream is a temporary and closes at the end of this statement, so the catalogue is on
    // disk before the asset system is pointed at it.
    std::ofstream(folder_ / "catalog.json") << R"({"assets":[)" + catalog_ + "]}";
    nk::AssetSystem::SetContentDir(folder_.string());
    engine_ = std::make_unique<nk::Engine>();
    engine_->scene().CreateObject("ResManager")->AddComponent<Core::ResManager>();
    ASSERT_NE(Core::ResManager::Instance, nullptr);
}

void TableFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->Frame(1.f / 60);
}

// Can follow a Load that is still running: the second request is refused and the loop just
// supplies the frames. The limit turns a load that hangs into a failure.
void TableFixture::LoadAll(int limit) {
    Core::DataManager& data = Core::DataManager::Instance();
    data.Load(false);
    for (int i = 0; i < limit && !data.IsLoaded(); ++i) Frames(1);
    ASSERT_TRUE(data.IsLoaded());
}

int TableFixture::Problems() const {
    int count = 0;
    for (const auto& line : log_->Lines())
        if (line.severity != nk::LogSeverity::Info) ++count;
    return count;
}

}  // namespace nktest
