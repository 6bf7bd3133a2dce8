#include "platform/ui/Text.h"

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/DefaultFonts.h"
#include "platform/ui/GlyphCache.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGenerator.h"
#include "platform/ui/UIDrawList.h"

namespace nk {
namespace {

// Everything but the colour: the colour is applied when drawing.
bool SameLayout(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.alignment == b.alignment &&
           a.lineSpacing == b.lineSpacing && a.horizontalOverflow == b.horizontalOverflow &&
           a.richText == b.richText && a.pixelsPerUnit == b.pixelsPerUnit &&
           a.minPixelSize == b.minPixelSize;
}

}  // namespace

// Defined here, where TextGenerator is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to destroy it.
Text::Text() = default;
Text::~Text() = default;

void Text::Describe(FieldList<Text>& f) {
    DescribeGraphic(f);
    f.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize, 1.f, 512.f)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("richText", &Text::richText);
}

TextSettings Text::Settings(float pixelsPerUnit, float minPixelSize) const {
    TextSettings s;
    s.font = &Engine::Instance().Use<DefaultFonts>().stack();
    s.fontSize = fontSize;
    s.color = Color::White();
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = horizontalOverflow;
    s.richText = richText;
    s.pixelsPerUnit = pixelsPerUnit;
    s.minPixelSize = minPixelSize;
    return s;
}

TextGenerator& Text::Generator() const {
    if (!generator_)
        generator_ = std::make_unique<TextGenerator>(Engine::Instance().Use<GlyphCache>());
    return *generator_;
}

void Text::UpdateLayout(Vec2 size, float pixelsPerUnit, float minPixelSize) const {
    const TextSettings settings = Settings(pixelsPerUnit, minPixelSize);
    const int fontGeneration = settings.font->generation();
    if (size.x == laidSize_.x && size.y == laidSize_.y && text == laidText_ &&
        SameLayout(settings, laidSettings_) && fontGeneration == laidFontGeneration_)
        return;
    Generator().Generate(text, settings, size, quads_, &tagged_);
    laidText_ = text;
    laidSettings_ = settings;
    // Taken before Generate: a fallback that a lookup in it asked for and that answered at
    // once lays the text out again on the next draw.
    laidFontGeneration_ = fontGeneration;
    laidSize_ = size;
    ++layoutCount_;
}

void Text::Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const {
    // The node's scale (a punch on a button) scales the laid-out text instead of laying it
    // out again at another size.
    const RectTransform* node = GetComponent<RectTransform>();
    const Vec2 scale = node ? node->worldScale() : Vec2{1, 1};
    if (scale.x == 0 || scale.y == 0) return;
    UpdateLayout({rect.width() / scale.x, rect.height() / scale.y}, out.pixelsPerUnit(),
                 out.minTextPixels());

    const Color tint = drawColor();
    for (size_t i = 0; i < quads_.size(); ++i) {
        CanvasQuad q = quads_[i];
        for (Vec2& c : q.corners) c = rect.min + Vec2{c.x * scale.x, c.y * scale.y};
        // A tag's colour replaces the text's; only the text's alpha reaches it.
        q.color = tagged_[i] ? Color{q.color.r, q.color.g, q.color.b, q.color.a * tint.a} : tint;
        q.material = drawWith;
        out.Add(q);
    }
}

float Text::PreferredWidth() const {
    return Generator().PreferredWidth(
        text, Settings(laidSettings_.pixelsPerUnit, laidSettings_.minPixelSize));
}

float Text::PreferredHeight() const {
    const float width = laidSize_.x > 0 ? laidSize_.x : 0;
    return Generator().PreferredHeight(
        text, Settings(laidSettings_.pixelsPerUnit, laidSettings_.minPixelSize), width);
}

}  // namespace nk
