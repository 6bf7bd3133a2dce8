#include "platform/ui/DefaultFonts.h"

#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/FontAsset.h"

namespace nk {

namespace {

std::shared_ptr<const Font> ReadFont(const std::shared_ptr<const FontAsset>& asset,
                                     const char* key) {
    if (!asset) return nullptr;
    std::string error;
    std::shared_ptr<const Font> font =
        Font::FromData(std::vector<uint8_t>(asset->bytes.begin(), asset->bytes.end()), key, &error);
    if (!font) Log::Error("font '" + std::string(key) + "': " + error);
    return font;
}

}  // namespace

const FontStack& DefaultFonts::stack() {
    if (loaded_) return stack_;
    loaded_ = true;
    // Loaded now rather than on a later frame: a text must not draw blank while its font is
    // on the way, and these two are small and read once per run.
    AssetSystem& assets = Engine::Instance().Use<AssetSystem>();
    for (const char* key : kFontKeys) stack_.Add(ReadFont(assets.LoadNow<FontAsset>(key), key));
    if (!stack_.empty()) stack_.SetFallback([this] { LoadFallback(); });
    return stack_;
}

void DefaultFonts::LoadFallback() {
    // On a later frame: 5 MB that a browser may have to fetch first.
    Engine::Instance().Use<AssetSystem>().Load<FontAsset>(
        kFallbackKey, "", [this](std::shared_ptr<const FontAsset> asset) {
            stack_.AddFallback(ReadFont(asset, kFallbackKey));
            // The font keeps a copy of the bytes; the asset's would double 5 MB.
            if (asset) Engine::Instance().Use<AssetSystem>().Release(asset);
        });
}

void DefaultFonts::SetStack(FontStack fonts) {
    stack_ = std::move(fonts);
    loaded_ = true;
}

}  // namespace nk
