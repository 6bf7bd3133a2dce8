/*
 * Builds textures from JSON descriptions and checks single texels, wrap modes and error texts
 * instead of comparing whole images. The positions are picked so that the expected colour can be
 * worked out by hand from size, cell count and stop distances. Good descriptions must give a
 * non-null texture. Bad ones must give null and leave a message in the error string passed by
 * reference.
 */
#include <gtest/gtest.h>

#include "platform/render/TexturePattern.h"

using namespace nk;

namespace {

// Compares with a tolerance of one 8-bit step per colour channel and slightly more for alpha, so
// rounding to bytes does not fail a test. The text in what names the failing spot.
void ExpectPixel(const Texture& t, int x, int y, Color want, const char* what) {
    Color got = t.GetPixel(x, y);
    EXPECT_NEAR(got.r, want.r, 1.f / 255) << what;
    EXPECT_NEAR(got.g, want.g, 1.f / 255) << what;
    EXPECT_NEAR(got.b, want.b, 1.f / 255) << what;
    EXPECT_NEAR(got.a, want.a, 1.5f / 255) << what;
}

TEST(TexturePatternTest, TilesAlternateWithGroutSplitAcrossEdgesSoRepeatsJoin) {
    std::string error;
    auto t = TexturePattern::Generate(Json::parse(R"({"pattern": "tiles", "size": 16, "cells": 2,
        "colors": ["#ff0000", "#0000ff"], "line": "#00ff00", "lineWidth": 2})"),
                                      error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->wrap, TextureWrap::Repeat);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, grout{0, 1, 0, 1};
    struct Case {
        int x, y;
        Color want;
        const char* what;
    };
    // With size 16 and 2 cells a cell is 8 texels wide. A line of width 2 gives one texel to
    // either side of a boundary, so columns 0, 7, 8 and 15 are grout and column 6 is already tile.
    // Columns 15 and 0 meet when the texture repeats and form a full line of 2.
    const Case cases[] = {
        {4, 4, red, "cell (0, 0)"},     {12, 4, blue, "cell (1, 0)"},
        {12, 12, red, "cell (1, 1)"},   {4, 12, blue, "cell (0, 1)"},
        {0, 4, grout, "left edge"},     {15, 4, grout, "right edge, joins the left"},
        {7, 4, grout, "cell boundary"}, {8, 4, grout, "cell boundary"},
        {4, 0, grout, "bottom edge"},   {6, 4, red, "next to the grout"},
    };
    for (const Case& c : cases) ExpectPixel(*t, c.x, c.y, c.want, c.what);
}

TEST(TexturePatternTest, RadialStopsAndSweepShapeRingsAndArcs) {
    std::string error;
    auto ring = TexturePattern::Generate(Json::parse(R"({"pattern": "radial", "size": 64,
        "stops": [[0.5, "#ffffff00"], [0.75, "#ffffff"], [1.0, "#ffffff00"]]})"),
                                         error);
    ASSERT_NE(ring, nullptr) << error;
    EXPECT_EQ(ring->wrap, TextureWrap::Clamp);
    // Texel centres sit half a texel off the axes: distance 1 is 32 texels from the centre.
    EXPECT_LT(ring->GetPixel(32, 32).a, 0.01f);               // inside the first stop
    // The centre of texel 56 is 24.5 texels out, at distance 0.766, just past the peak: 1 - 0.016
    // / 0.25 gives about 0.94.
    EXPECT_GT(ring->GetPixel(32 + 24, 32).a, 0.9f);           // near 0.75, the peak
    // 20.5 / 32 is 0.64, so the ramp from 0.5 to 0.75 has reached about 0.56, inside the
    // tolerance.
    EXPECT_NEAR(ring->GetPixel(32 + 20, 32).a, 0.6f, 0.05f);  // between the stops
    EXPECT_LT(ring->GetPixel(63, 63).a, 0.01f);               // past the last stop

    auto arc = TexturePattern::Generate(Json::parse(R"({"pattern": "radial", "size": 64,
        "stops": [[0, "#ffffff"]], "sweep": [0, 90]})"),
                                        error);
    ASSERT_NE(arc, nullptr) << error;
    // Clockwise from the top (+v): the top-right quarter is kept, brighter towards 90 degrees.
    float nearTop = arc->GetPixel(36, 60).a, nearRight = arc->GetPixel(60, 36).a;
    // The two texels lie about 9 and 81 degrees from the top. A linear ramp over 90 degrees gives
    // roughly 0.1 and 0.9, well over the 0.5 asked for.
    EXPECT_GT(nearRight, nearTop + 0.5f);
    EXPECT_GT(nearTop, 0);
    EXPECT_EQ(arc->GetPixel(10, 50).a, 0) << "top-left is outside the sweep";
    EXPECT_EQ(arc->GetPixel(50, 10).a, 0) << "bottom-right is outside the sweep";
}

TEST(TexturePatternTest, MalformedDescriptionsSayWhatIsWrong) {
    // Pairs a description with a fragment its error must contain, so the wording around it may
    // change. The two rows with falling stops differ in their colours: six-digit ones are needed
    // to reach the check on order.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"pattern": "tiles", "size": 10, "cells": 3})", "divide size"},
        {R"({"pattern": "tiles", "size": 4096})", "size must be"},
        {R"({"pattern": "tiles", "colors": ["#12"]})", "not a colour"},
        {R"({"pattern": "tiles", "cells": "two"})", "cells has the wrong type"},
        {R"({"pattern": "radial"})", "stops"},
        {R"({"pattern": "radial", "stops": [[0.5, "#fff"], [0.2, "#000"]]})", "stop"},
        {R"({"pattern": "radial", "stops": [[0.5, "#ffffff"], [0.2, "#000000"]]})", "increasing"},
        {R"({"pattern": "radial", "stops": [[0, "#ffffff"]], "sweep": [90, 10]})", "from < to"},
        {R"({"pattern": "tiles", "filter": "Cubic"})", "filter must be"},
        {R"({"pattern": "noise"})", "unknown pattern 'noise'"},
        {R"([])", "JSON object"},
    };
    for (const auto& [json, why] : cases) {
        std::string error;
        EXPECT_EQ(TexturePattern::Generate(Json::parse(json), error), nullptr) << json;
        EXPECT_NE(error.find(why), std::string::npos) << json << " -> " << error;
    }
}

}  // namespace
