#pragma once
// --watch, for level designers: looks at the content's source folder a few times a second.
// A changed map layout (maps/<Key>.json) is built again as the map tool builds it; a layout
// the tool refuses shows the tool's error in a red band along the top of the screen and the
// last good map stays. A changed template, table or material is copied into the built content.
// Then every cached asset is forgotten, a changed table read again, and the node in play
// starts again on its start point. Only files the built content already has are taken; a
// new file needs a build.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace nk {
class Engine;
class GameObject;
class Text;
}  // namespace nk

namespace app {

class ContentWatch {
public:
    static constexpr float kInterval = 0.25f;  // seconds between looks
    static constexpr const char* kNoticeName = "WatchNotice";
    // The folders of the source that are taken; each maps onto the same folder of the build.
    static constexpr const char* kFolders[] = {"maps", "templates", "tables", "materials"};

    ContentWatch(std::filesystem::path source, std::filesystem::path built);

    // Once a frame, with the frame's unscaled time.
    void Step(nk::Engine& engine, float dt);
    // The last refusal of the map tool; "" once a build has gone through.
    const std::string& error() const { return error_; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    // The files that changed since the last look (none at the first).
    std::vector<std::filesystem::path> Scan();
    // True when the change reached the built content.
    bool Take(nk::Engine& engine, const std::filesystem::path& relative);
    bool BuildMap(nk::Engine& engine, const std::filesystem::path& relative);
    void ReloadTable(const std::string& name);
    void RestartNode();
    void ShowError(nk::Engine& engine, const std::string& error);

    std::filesystem::path source_, built_;
    std::map<std::filesystem::path, Stamp> stamps_;
    bool scanned_ = false;
    float sinceLook_ = 0;
    int restartIn_ = -1;  // frames until the node starts again; -1: none asked
    std::string error_;
    nk::Ref<nk::GameObject> notice_;
    nk::Ref<nk::Text> noticeText_;
};

}  // namespace app
