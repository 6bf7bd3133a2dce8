#pragma once
// The fonts every text draws with: DejaVuSans for Latin, then wqy-microhei for Chinese, read
// from the content's font assets the first time a text asks. Reached through the running
// engine, Engine::Instance().Use<DefaultFonts>().

#include "platform/engine/System.h"
#include "platform/ui/FontStack.h"

namespace nk {

class DefaultFonts final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::LateTicks;
    static constexpr const char* kFontKeys[] = {"DejaVuSans", "wqy-microhei"};

    void Step(float) override {}

    // The fonts that loaded, in order; empty (texts draw nothing) when none did.
    const FontStack& stack();
    // Puts `fonts` in place of the content's, for programs that run without content; call it
    // before any text draws (texts lay out again only when their own settings change).
    void SetStack(FontStack fonts);

private:
    bool loaded_ = false;
    FontStack stack_;
};

}  // namespace nk
