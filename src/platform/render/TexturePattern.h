#pragma once
// Textures made from a short description instead of an image file, so no binary art is
// kept: tiled floors and radial gradients (soft discs, glowing rings, slash arcs, vignettes).
//
//   {"pattern": "tiles", "size": 64, "cells": 2, "colors": ["#8fd16a", "#84c760"],
//    "line": "#6fae55", "lineWidth": 2}
//   {"pattern": "radial", "size": 128, "stops": [[0.6, "#ffffff00"], [0.8, "#7ff7ff"],
//    [1.0, "#ffffff00"]], "sweep": [-60, 60]}
//
// Tiles: `cells` x `cells` squares taking `colors` in turn like a chequer board, with grout
// lines of `lineWidth` pixels at every square's edges; wraps by default, so it repeats
// seamlessly. Radial: colour by distance from the centre (1 = the edge's midpoint), linear
// between the stops; "sweep" keeps only the angles from..to, in degrees clockwise from the
// texture's top (+v), fading in from `from` to full just before `to`. Both take "filter"
// ("Nearest"/"Linear") and "wrap" ("Clamp"/"Repeat").

#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"
#include "platform/templates/FieldCodec.h"

namespace nk {

class TexturePattern {
public:
    // Null, with `error` saying what is wrong, when the description is not a pattern.
    static std::shared_ptr<Texture> Generate(const Json& description, std::string& error);

    // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa"; false when it is neither.
    static bool ParseColor(const Json& j, Color& out);
};

}  // namespace nk
