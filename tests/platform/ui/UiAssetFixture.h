#pragma once
// Loads UI assets through a running engine's asset system, from the built content or a
// throw-away folder, the way the game asks for them: by key, or by key and label.

#include <memory>
#include <string>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/ui/FontAsset.h"
#include "platform/ui/SpriteAtlas.h"

namespace nk::test {

class UiAssetFixture {
public:
    explicit UiAssetFixture(const std::string& contentDir) {
        AssetSystem::SetContentDir(contentDir);
        SpriteAtlas::RegisterLoader();
        FontAsset::RegisterLoader();
    }
    ~UiAssetFixture() { AssetSystem::SetContentDir(""); }

    // Null when the load never calls back (a failed load).
    template <class T>
    std::shared_ptr<const T> Load(const std::string& key, const std::string& label = "") {
        std::shared_ptr<const T> got;
        engine.Use<AssetSystem>().Load<T>(key, label, [&](std::shared_ptr<const T> a) { got = a; });
        for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60);
        return got;
    }

    Engine engine;
};

}  // namespace nk::test
