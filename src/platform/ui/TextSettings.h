#pragma once
// How a text is set: font, size, colour, alignment, spacing and wrapping, in canvas units.

#include "platform/math/Color.h"

namespace nk {

class FontStack;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Wrap breaks lines that would pass the rectangle's right edge; Overflow keeps them whole.
enum class HorizontalWrapMode { Wrap, Overflow };

struct TextSettings {
    const FontStack* font = nullptr;  // nothing is drawn without one
    float fontSize = 20;              // the em, in canvas units
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  // times the font's line height, from one baseline to the next
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    bool richText = true;
    // Screen pixels per canvas unit: glyphs are rasterised at fontSize times this, so text
    // stays sharp on screens larger than the design size.
    float pixelsPerUnit = 1;
    // The smallest em in screen pixels: on a small screen a small label is set larger than
    // its canvas size so that it stays readable (0: none).
    float minPixelSize = 0;
};

}  // namespace nk
