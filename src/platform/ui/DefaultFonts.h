#pragma once
// The fonts every text draws with: DejaVuSans for Latin, then wqy-microhei for Chinese (cut
// down to the characters of the content's texts), read from the content's font assets the
// first time a text asks; behind them, the whole wqy-microhei-full, loaded only when a text
// first needs a character the others lack (a player's name, a release's new rows). Reached
// through the running engine, Engine::Instance().Use<DefaultFonts>().

#include "platform/engine/System.h"
#include "platform/ui/FontStack.h"

namespace nk {

class DefaultFonts final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::LateTicks;
    static constexpr const char* kFontKeys[] = {"DejaVuSans", "wqy-microhei"};
    static constexpr const char* kFallbackKey = "wqy-microhei-full";

    void Step(float) override {}

    // The fonts that loaded, in order; empty (texts draw nothing) when none did.
    const FontStack& stack();
    // Puts `fonts` in place of the content's, for programs that run without content; call it
    // before any text draws (texts lay out again only when their own settings change).
    void SetStack(FontStack fonts);

private:
    void LoadFallback();

    bool loaded_ = false;
    FontStack stack_;
};

}  // namespace nk
