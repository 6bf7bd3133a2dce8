#pragma once
// A scene: a list of root objects written as template nodes ({"objects": [...]}), and the
// record of one loaded copy of it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/templates/FieldCodec.h"

namespace nk {

struct SceneAsset {
    std::string key;
    Json objects;  // array of template nodes; a node may instantiate another template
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
