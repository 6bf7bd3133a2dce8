/*
 * Polls the source folders for changed JSON files and carries each change into the running game.
 * Step sets the pace: Scan compares file stamps with those of the last look, and Take copies a
 * file or has BuildMap turn a layout into its template. If at least one change got through, the
 * asset catalog is reloaded before the tables that depend on it, and RestartNode runs on a later
 * frame. Map errors go to ShowError, which keeps one notice object and reuses it.
 */
#include "app/ContentWatch.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "MapTemplate.h"
#include "config/DataManager.h"
#include "config/IBaseDataContainer.h"
#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdLayout.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/framework/UIManager.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// Above the game's panels, below the ad network's banner and overlay.
constexpr int kNoticeOrder = 30001;

// Binary mode keeps the bytes as they are, so a copied file matches its source. An empty file
// gives an empty string; nullopt means it could not be opened.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ContentWatch::ContentWatch(fs::path source, fs::path built)
    : source_(std::move(source)), built_(std::move(built)) {
    nk::Log::Info("watching " + source_.string() +
                  " for changed maps, templates, tables and materials");
}

void ContentWatch::Step(nk::Engine& engine, float dt) {
    // The count is tested before it drops, so 0 restarts on the next call and 3 on the fourth. It
    // then rests at -1, which the first test keeps out.
    if (restartIn_ >= 0 && restartIn_-- == 0) RestartNode();
    sinceLook_ += dt;
    if (sinceLook_ < kInterval) return;
    sinceLook_ = 0;
    bool taken = false;
    std::vector<std::string> tables;
    // Scan has already stored the new stamps, so a file that Take refuses is not tried again until
    // it changes once more.
    for (const fs::path& relative : Scan()) {
        if (!Take(engine, relative)) continue;
        taken = true;
        // For "tables/Foo.json" the first path element is "tables" and the stem "Foo" is the name
        // ReloadTable looks for.
        if (*relative.begin() == "tables") tables.push_back(relative.stem().string());
    }
    if (!taken) return;
    // Whatever was read before may be stale; the objects in the scene keep theirs until the
    // node is made again.
    engine.Use<nk::AssetSystem>().ReloadCatalog();
    for (const std::string& table : tables) ReloadTable(table);
    // A table's text arrives on a later frame: the node waits for it.
    restartIn_ = tables.empty() ? 0 : 3;
}

std::vector<fs::path> ContentWatch::Scan() {
    std::vector<fs::path> changed;
    // Built afresh at each look, so a deleted file drops out and counts as changed if it comes
    // back.
    std::map<fs::path, Stamp> now;
    for (const char* folder : kFolders) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(source_ / folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const fs::path relative = it->path().lexically_relative(source_);
            Stamp stamp{it->last_write_time(ec), it->file_size(ec)};
            auto before = stamps_.find(relative);
            // The first look only records stamps. After that any difference counts, even an older
            // time, as when a file is restored from a copy.
            if (scanned_ && (before == stamps_.end() || !(before->second == stamp)))
                changed.push_back(relative);
            now.emplace(relative, stamp);
        }
    }
    stamps_ = std::move(now);
    scanned_ = true;
    return changed;
}

bool ContentWatch::Take(nk::Engine& engine, const fs::path& relative) {
    if (*relative.begin() == "maps") return BuildMap(engine, relative);
    const fs::path target = built_ / relative;
    if (!fs::exists(target)) {
        nk::Log::Warning("--watch: " + relative.string() + " is new; a build adds it");
        return false;
    }
    std::optional<std::string> text = ReadFile(source_ / relative);
    if (!text || !nk::Files::WriteTextAtomic(target.string(), *text)) {
        nk::Log::Error("--watch: cannot copy " + relative.string() + " into the built content");
        return false;
    }
    nk::Log::Info("--watch: " + relative.string() + " changed");
    return true;
}

bool ContentWatch::BuildMap(nk::Engine& engine, const fs::path& relative) {
    const std::string key = relative.stem().string();
    // Points into the catalog, so it must not outlive a reload; Step reloads only after every Take
    // has returned.
    const nk::AssetEntry* entry = nullptr;
    for (const nk::AssetEntry& e : engine.Use<nk::AssetSystem>().catalog().entries())
        if (e.key == key && e.type == "template" && e.labels.empty()) entry = &e;
    if (!entry) {
        nk::Log::Warning("--watch: map " + key + " is new; a build adds it");
        return false;
    }
    std::optional<std::string> text = ReadFile(source_ / relative);
    // With exceptions turned off, malformed text, such as a half-saved file, comes back as a
    // discarded value and becomes an error message below.
    const nlohmann::json layoutJson =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    nk::tools::MapLayout layout;
    std::string why = !text ? "cannot read the file" : layoutJson.is_discarded() ? "not JSON" : "";
    if (why.empty()) nk::tools::ParseMapLayout(layoutJson, layout, why);
    if (!why.empty()) {
        ShowError(engine, "map " + key + ": " + why);
        return false;
    }
    const std::string built = nk::tools::BuildMapTemplate(key, layout).dump(1) + "\n";
    if (!nk::Files::WriteTextAtomic((built_ / entry->file).string(), built)) {
        ShowError(engine, "map " + key + ": cannot write " + entry->file);
        return false;
    }
    nk::Log::Info("--watch: map " + key + " built again");
    // An empty error hides the band left by an earlier refusal.
    ShowError(engine, "");
    return true;
}

// Matches on the container's config name; a name that no container carries does nothing.
void ContentWatch::ReloadTable(const std::string& name) {
    for (const Core::ContainerType& type : Core::DataManager::GetConfigTypes()) {
        std::shared_ptr<Core::IBaseDataContainer> table =
            Core::DataManager::Instance().GetContainer(type);
        if (table && table->GetConfigName() == name) table->Load();
    }
}

// Does nothing unless a map is in play. The HUD is closed before the load and opened again only if
// it was open.
void ContentWatch::RestartNode() {
    Core::LevelModule* levels = Core::Modules::Instance().LevelModule;
    if (!levels || !levels->GetCurMapController()) return;
    int level = 0, node = 0;
    levels->CurPosition(level, node);
    Core::UIManager* ui = Core::UIManager::Instance;
    Core::BasePanel* hud = ui ? ui->FindPanel("MainPanel") : nullptr;
    const bool hudOpen = hud && hud->IsOpen();
    if (hudOpen) ui->ClosePanel("MainPanel");
    levels->LoadLevel(level, node, true);
    // Opened again, the HUD waits for the first drag of the node made anew.
    if (hudOpen) ui->OpenPanel("MainPanel");
}

void ContentWatch::ShowError(nk::Engine& engine, const std::string& error) {
    error_ = error;
    if (!error.empty()) nk::Log::Error("--watch: " + error + "; the last good map stays");
    // The band is made at the first real error and kept across scene loads, so later calls only
    // switch it and change its text.
    if (!notice_ && !error.empty()) {
        using nk::adlayout::Place;
        nk::Scene& scene = engine.scene();
        nk::GameObject* root = scene.CreateObject(kNoticeName);
        scene.DontDestroyOnLoad(root);
        root->AddComponent<nk::RectTransform>();
        root->AddComponent<nk::Canvas>()->sortingOrder = kNoticeOrder;
        nk::Image* band = nk::adlayout::Panel(scene, *root, "Band",
                                              Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 160}},
                                              nk::Color::Hex(0xa01818));
        // Lets touches on the band reach whatever lies beneath it.
        band->raycastTarget = false;
        noticeText_ = nk::Ref<nk::Text>(nk::adlayout::Label(
            scene, band->gameObject(), "Label", nk::adlayout::Fill(), "", 34, nk::Color::White()));
        notice_ = nk::Ref<nk::GameObject>(root);
    }
    if (notice_) notice_->SetActive(!error.empty());
    if (noticeText_) noticeText_->text = error;
}

}  // namespace app
