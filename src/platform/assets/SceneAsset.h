#pragma once
// A scene: a list of root objects written as template nodes ({"objects": [...]}), and the
// record of one loaded copy of it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/templates/TemplateLibrary.h"

namespace nk {

struct SceneAsset {
    std::string key;
    // The roots as children of an inactive holder named after the scene, so references
    // between them resolve as paths from the scene and no hook runs before every root exists.
    // Shaped once at load: a scene load builds from it without copying any JSON.
    Template holder;

    // `objects` is an array of template nodes; a node may instantiate another template.
    static SceneAsset FromObjects(std::string key, Json objects) {
        Json root = {{"name", key}, {"active", false}};
        root["children"] = std::move(objects);
        return SceneAsset{key, Template{key, std::move(root), "scene"}};
    }
    const Json& objects() const { return holder.root["children"]; }
};

enum class LoadSceneMode {
    Single,    // replaces every loaded scene (objects kept alive stay)
    Additive,  // adds to what is loaded
};

struct SceneInstance {
    std::string key;
    uint64_t id = 0;  // 0 for "no scene"
    std::vector<Ref<GameObject>> roots;
    bool valid() const { return id != 0; }
};

}  // namespace nk
