#pragma once
// A text drawn in the node's rectangle: font size, colour, alignment, line spacing,
// wrapping and `<color>` rich text, in the default fonts (DejaVuSans, then wqy-microhei for
// Chinese). The glyph quads are laid out again only when the text, a setting, the
// rectangle's size or the fonts (a fallback font that arrived) change; a colour change
// (greying a button) or a move reuses them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/CanvasBatch.h"
#include "platform/templates/EnumNames.h"
#include "platform/templates/FieldListFwd.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextSettings.h"

template <>
struct nk::EnumNames<nk::TextAnchor> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
};
template <>
struct nk::EnumNames<nk::HorizontalWrapMode> {
    static constexpr std::pair<std::string_view, int> kValues[] = {{"Wrap", 0}, {"Overflow", 1}};
};

namespace nk {

class TextGenerator;

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 20;  // the em, in canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool richText = true;

    Text();
    ~Text() override;
    static void Describe(FieldList<Text>& f);

    void Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const override;

    // What a layout needs to show the whole text: the widest line, and the height of the text
    // wrapped at the rectangle's width, both in canvas units at the last drawn resolution.
    float PreferredWidth() const;
    float PreferredHeight() const;

    // How often the quads have been laid out, to show what does and does not cost a layout.
    int layoutCount() const { return layoutCount_; }

private:
    TextSettings Settings(float pixelsPerUnit, float minPixelSize = 0) const;
    TextGenerator& Generator() const;
    // Lays the quads out again when the text, a setting or `size` changed since last time.
    void UpdateLayout(Vec2 size, float pixelsPerUnit, float minPixelSize = 0) const;

    // Drawing is const for every graphic; the laid-out quads are a cache of the fields.
    mutable std::unique_ptr<TextGenerator> generator_;
    // In the rectangle's own space, coloured as if the text were white.
    mutable std::vector<CanvasQuad> quads_;
    mutable std::vector<uint8_t> tagged_;  // per quad: coloured by a rich-text tag
    mutable std::string laidText_;
    mutable TextSettings laidSettings_;
    mutable int laidFontGeneration_ = -1;
    mutable Vec2 laidSize_{-1, -1};  // none yet: the first draw lays out whatever is set
    mutable int layoutCount_ = 0;
};

}  // namespace nk
