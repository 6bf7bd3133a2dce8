#include "platform/ui/DefaultFonts.h"

#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/FontAsset.h"

namespace nk {

const FontStack& DefaultFonts::stack() {
    if (loaded_) return stack_;
    loaded_ = true;
    // Loaded now rather than on a later frame: a text must not draw blank while its font is
    // on the way, and these two are read once per run.
    AssetSystem& assets = Engine::Instance().Use<AssetSystem>();
    for (const char* key : kFontKeys) {
        std::shared_ptr<const FontAsset> asset = assets.LoadNow<FontAsset>(key);
        if (!asset) continue;
        std::string error;
        std::shared_ptr<const Font> font = Font::FromData(
            std::vector<uint8_t>(asset->bytes.begin(), asset->bytes.end()), key, &error);
        if (!font) Log::Error("font '" + std::string(key) + "': " + error);
        stack_.Add(std::move(font));
    }
    return stack_;
}

void DefaultFonts::SetStack(FontStack fonts) {
    stack_ = std::move(fonts);
    loaded_ = true;
}

}  // namespace nk
