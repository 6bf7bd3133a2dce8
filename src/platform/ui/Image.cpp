/*
 * Turns an image's rectangle into textured, tinted quads and adds them to the canvas draw list.
 * Emit picks one of four paths from the settings: a single whole quad, nine sliced cells, a
 * cut-off bar or a clock-hand sweep. They share the draw colour, the sprite's texture coordinates
 * and the caller's material, and none changes the image. Coordinates have y growing up, which the
 * fill origins and turn directions rely on.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/UIDrawList.h"

namespace nk {

namespace {

// Texture coordinates of points of the rect: the sprite's picture spans the whole rect.
struct UvMap {
    UIRect rect;
    Vec2 uvMin, uvMax;
    Vec2 operator()(Vec2 p) const {
        // A rect with no width or height would divide by zero, so that axis maps to the start of
        // the sprite.
        float tx = rect.width() != 0 ? (p.x - rect.min.x) / rect.width() : 0;
        float ty = rect.height() != 0 ? (p.y - rect.min.y) / rect.height() : 0;
        return {uvMin.x + tx * (uvMax.x - uvMin.x), uvMin.y + ty * (uvMax.y - uvMin.y)};
    }
};

// Takes texture coordinates from each corner's position, so a quad over part of the rect shows the
// matching part of the picture, unsqueezed.
CanvasQuad Polygon(const Vec2 (&points)[4], const UvMap& uv, Color color, const Texture* texture,
                   const Material* material) {
    CanvasQuad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = points[i];
        q.uvs[i] = uv(points[i]);
    }
    q.color = color;
    q.texture = texture;
    q.material = material;
    return q;
}

// With y up, clockwise takes down (0, -1) to left (-1, 0).
Vec2 Rotate90(Vec2 d, bool clockwise) {
    return clockwise ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
}

Vec2 StartDirection(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Bottom:
            return {0, -1};
        case FillOrigin::Right:
            return {1, 0};
        case FillOrigin::Top:
            return {0, 1};
        case FillOrigin::Left:
            return {-1, 0};
    }
    // Reached only by a value outside the four named origins, which then starts at the bottom.
    return {0, -1};
}

}  // namespace

void Image::Describe(FieldList<Image>& f) {
    DescribeImage(f);
}

void Image::Emit(UIDrawList& out, const UIRect& rect, const Material* drawWith) const {
    if (spriteLoading) return;
    // A sliced image without a sprite or borders falls through to the single quad below; a filled
    // one needs no sprite.
    if (type == ImageType::Sliced && sprite && sprite->HasBorder())
        return EmitSliced(out, rect, drawWith);
    if (type == ImageType::Filled) return EmitFilled(out, rect, drawWith);
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    Vec2 uvMin = sprite ? sprite->UvMin() : Vec2{0, 0};
    Vec2 uvMax = sprite ? sprite->UvMax() : Vec2{1, 1};
    CanvasQuad q = CanvasQuad::Rect(rect.min, rect.max, drawColor(), texture, uvMin, uvMax);
    q.material = drawWith;
    out.Add(q);
}

void Image::EmitSliced(UIDrawList& out, const UIRect& rect, const Material* drawWith) const {
    // Borders are in sprite pixels, one pixel a canvas unit; a rect too small for both
    // borders shrinks them in proportion instead of folding them over.
    auto fit = [](float low, float high, float span) {
        // Borders of 30 and 10 in a span of 20 give k = 0.5, so they become 15 and 5 and meet with
        // no middle left.
        float sum = low + high;
        float k = sum > span && sum > 0 ? span / sum : 1.f;
        return std::pair{low * k, high * k};
    };
    auto [left, right] = fit(sprite->borderLeft, sprite->borderRight, rect.width());
    auto [bottom, top] = fit(sprite->borderBottom, sprite->borderTop, rect.height());
    const float xs[4] = {rect.min.x, rect.min.x + left, rect.max.x - right, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + bottom, rect.max.y - top, rect.max.y};

    const Texture* texture = sprite->texture.get();
    Vec2 uvMin = sprite->UvMin(), uvMax = sprite->UvMax();
    float texW = texture ? static_cast<float>(texture->width()) : sprite->size.x;
    float texH = texture ? static_cast<float>(texture->height()) : sprite->size.y;
    // These use the full borders even when the drawn ones shrank, so a small rect squeezes the
    // border art rather than cropping it.
    const float us[4] = {uvMin.x, uvMin.x + sprite->borderLeft / texW,
                         uvMax.x - sprite->borderRight / texW, uvMax.x};
    const float vs[4] = {uvMin.y, uvMin.y + sprite->borderBottom / texH,
                         uvMax.y - sprite->borderTop / texH, uvMax.y};
    const Color c = drawColor();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Skips cells with no area, such as a missing border's or a squeezed-out middle.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            CanvasQuad q =
                CanvasQuad::Rect({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, c, texture,
                                 {us[col], vs[row]}, {us[col + 1], vs[row + 1]});
            q.material = drawWith;
            out.Add(q);
        }
}

void Image::EmitFilled(UIDrawList& out, const UIRect& rect, const Material* drawWith) const {
    const float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Radial360) return EmitRadial(out, rect, drawWith);
    UIRect part = rect;
    if (fillMethod == FillMethod::Horizontal) {
        float w = rect.width() * amount;
        // Any origin but Right grows from the left, including the default Bottom; likewise any but
        // Top grows upwards below.
        if (fillOrigin == FillOrigin::Right)
            part.min.x = rect.max.x - w;
        else
            part.max.x = rect.min.x + w;
    } else {
        float h = rect.height() * amount;
        if (fillOrigin == FillOrigin::Top)
            part.min.y = rect.max.y - h;
        else
            part.max.y = rect.min.y + h;
    }
    // Mapped over the whole rect, not `part`: a quarter-full bar 200 wide shows the first quarter
    // of the picture across 50 units.
    UvMap uv{rect, sprite ? sprite->UvMin() : Vec2{0, 0}, sprite ? sprite->UvMax() : Vec2{1, 1}};
    const Vec2 points[4] = {part.min, {part.min.x, part.max.y}, part.max, {part.max.x, part.min.y}};
    out.Add(Polygon(points, uv, drawColor(), sprite ? sprite->texture.get() : nullptr, drawWith));
}

void Image::EmitRadial(UIDrawList& out, const UIRect& rect, const Material* drawWith) const {
    // A hand sweeps from the middle of the origin edge around the centre; each quarter turn
    // is one quad (centre, start, the corner once passed, the hand), so a full circle is four.
    const float amount = std::clamp(fillAmount, 0.f, 1.f);
    const Vec2 centre = rect.center();
    const Vec2 half = rect.size() * 0.5f;
    const UvMap uv{rect, sprite ? sprite->UvMin() : Vec2{0, 0},
                   sprite ? sprite->UvMax() : Vec2{1, 1}};
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    const Color c = drawColor();
    // Half the rect's size along a unit axis: the distance from the centre to that edge.
    auto extent = [&](Vec2 axis) { return std::abs(axis.x) * half.x + std::abs(axis.y) * half.y; };

    Vec2 u = StartDirection(fillOrigin);
    for (int quarter = 0; quarter < 4; ++quarter, u = Rotate90(u, fillClockwise)) {
        // This quarter's share of the sweep: an amount of 0.6 gives 1, 1, 0.4, then 0, which ends
        // the loop.
        const float part = std::clamp(amount * 4 - quarter, 0.f, 1.f);
        if (part <= 0) break;
        const Vec2 v = Rotate90(u, fillClockwise);
        const float hu = extent(u), hv = extent(v);
        const float angle = part * kPi * 0.5f;
        // The corner is at 45 degrees only in a square. In a 200 x 100 rect starting at the
        // bottom, hu = 50 and hv = 100 put it at about 63 degrees.
        const float cornerAngle = std::atan2(hv, hu);
        const Vec2 start = centre + u * hu;
        const Vec2 corner = centre + u * hu + v * hv;
        // Where the hand meets the rect's edge: along u until the corner, then along v.
        Vec2 hand;
        // Measuring from the nearer axis keeps the tangent finite: a full quarter gives tan(0), so
        // the hand lands mid-edge, where the next quarter starts.
        if (angle <= cornerAngle)
            hand = centre + u * hu + v * (hu * std::tan(angle));
        else
            hand = centre + v * hv + u * (hv * std::tan(kPi * 0.5f - angle));
        const bool pastCorner = angle > cornerAngle;
        // Before the corner the hand is repeated, folding the quad into a triangle.
        const Vec2 points[4] = {centre, start, pastCorner ? corner : hand, hand};
        out.Add(Polygon(points, uv, c, texture, drawWith));
    }
}

}  // namespace nk
