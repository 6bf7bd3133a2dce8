/*
 * Generates textures from small JSON descriptions, as a grid of coloured squares with grout lines
 * or as a radial gradient that can be limited to an angular sweep. Generate picks the pattern;
 * each generator checks its own settings, creates the texture, applies the shared filter and wrap
 * keys and then fills the pixels. Failures travel back as a null texture with a message in
 * `error`, and keys that nobody reads are ignored without one.
 */
#include "platform/render/TexturePattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace nk {
namespace {

// Bounds the work and memory a description can ask for: 1024 x 1024 in RGBA8 is 4 MiB.
constexpr int kMaxSize = 1024;
constexpr float kSweepEdge = 4;  // degrees

// Distance is in half-widths of the texture: 1 touches the middle of each side, and the corners
// lie at about 1.41.
struct Stop {
    float at;
    Color color;
};

// A key's value when it has the expected JSON type; the fallback when the key is absent.
template <class T>
bool Get(const Json& d, const char* key, T fallback, T& out, std::string& error) {
    auto it = d.find(key);
    if (it == d.end()) {
        out = fallback;
        return true;
    }
    bool fits;
    if constexpr (std::is_same_v<T, std::string>) {
        fits = it->is_string();
        if (fits) out = it->get<std::string>();
    } else if constexpr (std::is_integral_v<T>) {
        // The integer test comes first so that a number written as 2.5, or even 2.0, is refused
        // instead of being cut down.
        fits = it->is_number_integer() && JsonNumber(*it, out);
    } else {
        fits = JsonNumber(*it, out);
    }
    if (!fits) error = std::string(key) + " has the wrong type or is out of range";
    return fits;
}

bool ReadCommon(const Json& d, Texture& t, std::string& error) {
    std::string filter, wrap;
    // The fallbacks are the texture's current settings, so a generator sets its preferred filter
    // or wrap before calling this and the JSON can still override it.
    if (!Get<std::string>(d, "filter", t.filter == TextureFilter::Linear ? "Linear" : "Nearest",
                          filter, error) ||
        !Get<std::string>(d, "wrap", t.wrap == TextureWrap::Repeat ? "Repeat" : "Clamp", wrap,
                          error))
        return false;
    if (filter != "Linear" && filter != "Nearest") {
        error = "filter must be \"Linear\" or \"Nearest\"";
        return false;
    }
    if (wrap != "Repeat" && wrap != "Clamp") {
        error = "wrap must be \"Repeat\" or \"Clamp\"";
        return false;
    }
    // Both names have been checked by now, so a bad value leaves the texture's settings untouched.
    t.filter = filter == "Linear" ? TextureFilter::Linear : TextureFilter::Nearest;
    t.wrap = wrap == "Repeat" ? TextureWrap::Repeat : TextureWrap::Clamp;
    return true;
}

bool ReadSize(const Json& d, int fallback, int& size, std::string& error) {
    if (!Get(d, "size", fallback, size, error)) return false;
    if (size < 1 || size > kMaxSize) {
        error = "size must be 1.." + std::to_string(kMaxSize);
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Tiles(const Json& d, std::string& error) {
    int size = 0;
    if (!ReadSize(d, 64, size, error)) return nullptr;
    int cells = 0, lineWidth = 0;
    if (!Get(d, "cells", 2, cells, error) || !Get(d, "lineWidth", 0, lineWidth, error))
        return nullptr;
    // Testing for less than 1 first keeps the remainder from dividing by zero. Whole-pixel squares
    // need an exact division: 64 pixels take 4 cells of 16, but 3 cells are refused.
    if (cells < 1 || size % cells != 0) {
        error = "cells must be at least 1 and divide size";
        return nullptr;
    }
    std::vector<Color> colors;
    if (auto it = d.find("colors"); it != d.end()) {
        if (!it->is_array() || it->empty()) {
            error = "colors must be a non-empty list";
            return nullptr;
        }
        for (const Json& c : *it) {
            Color parsed;
            if (!TexturePattern::ParseColor(c, parsed)) {
                error = "colors holds " + c.dump() + ", which is not a colour";
                return nullptr;
            }
            colors.push_back(parsed);
        }
    } else {
        colors.push_back(Color::White());
    }
    // Without a "line" key the grout takes the first square colour.
    Color line = colors.front();
    if (auto it = d.find("line"); it != d.end() && !TexturePattern::ParseColor(*it, line)) {
        error = "line is not a colour";
        return nullptr;
    }
    const int cell = size / cells;
    // Half of each grout line lies on either side of a square's edge, so repeats join up.
    const int width = std::clamp(lineWidth, 0, cell);
    // An odd width puts the extra pixel after the edge. For width 3, before is 1 and after is 2:
    // the last pixel of one square and the first two of the next form the line, also across the
    // texture's wrap.
    const int before = width / 2, after = width - before;

    auto texture = std::make_shared<Texture>(size, size);
    // Has to precede ReadCommon, which takes it as the default wrap.
    texture->wrap = TextureWrap::Repeat;
    if (!ReadCommon(d, *texture, error)) return nullptr;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int cx = x / cell, cy = y / cell, ix = x % cell, iy = y % cell;
            bool grout = ix < after || iy < after || ix >= cell - before || iy >= cell - before;
            // Colours advance by one per step right or up, so two colours make a chequerboard and
            // more make diagonal stripes.
            texture->SetPixel(x, y, grout ? line : colors[(cx + cy) % colors.size()]);
        }
    return texture;
}

std::shared_ptr<Texture> Radial(const Json& d, std::string& error) {
    int size = 0;
    if (!ReadSize(d, 64, size, error)) return nullptr;
    std::vector<Stop> stops;
    auto list = d.find("stops");
    if (list == d.end() || !list->is_array() || list->empty()) {
        error = "radial needs a non-empty \"stops\" list of [distance, colour]";
        return nullptr;
    }
    for (const Json& s : *list) {
        Stop stop;
        if (!s.is_array() || s.size() != 2 || !JsonNumber(s[0], stop.at) ||
            !TexturePattern::ParseColor(s[1], stop.color)) {
            error = "stop " + s.dump() + " is not [distance, colour]";
            return nullptr;
        }
        // Equal distances are allowed and give a hard edge between two colours.
        if (!stops.empty() && stop.at < stops.back().at) {
            error = "stops must be in increasing distance";
            return nullptr;
        }
        stops.push_back(stop);
    }
    bool swept = false;
    float from = 0, to = 360;
    if (auto it = d.find("sweep"); it != d.end()) {
        if (!it->is_array() || it->size() != 2 || !JsonNumber((*it)[0], from) ||
            !JsonNumber((*it)[1], to) || to <= from) {
            error = "sweep must be [from, to] degrees with from < to";
            return nullptr;
        }
        swept = true;
    }

    auto texture = std::make_shared<Texture>(size, size);
    if (!ReadCommon(d, *texture, error)) return nullptr;
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f - half) / half, v = (y + 0.5f - half) / half;
            float r = std::sqrt(u * u + v * v);
            // Stays in place for pixels beyond the last stop, which the search below does not
            // match.
            Color c = stops.back().color;
            if (r <= stops.front().at)
                c = stops.front().color;
            else
                for (size_t i = 1; i < stops.size(); ++i)
                    if (r < stops[i].at) {
                        const Stop &a = stops[i - 1], &b = stops[i];
                        // Never divides by zero: getting here means r is at least a.at and below
                        // b.at, so the two differ. Between stops at 0.2 and 0.6, r = 0.3 blends a
                        // quarter of the way.
                        c = Color::Lerp(a.color, b.color, (r - a.at) / (b.at - a.at));
                        break;
                    }
            if (swept) {
                float angle = std::atan2(u, v) * kRad2Deg;  // clockwise from +v
                // The first fmod can be negative, so 360 is added and the remainder taken again,
                // which puts the angle in from..from + 360. With a sweep of 30 to 120, an angle of
                // 10 becomes 370, past the end, and is drawn clear.
                angle = from + std::fmod(std::fmod(angle - from, 360.f) + 360.f, 360.f);
                // Fades in along the sweep; the leading edge gets a few degrees of its own so
                // it is not a jagged cut.
                float fade = Clamp01((angle - from) / (to - from));
                // For a sweep of 0 to 90, the alpha factor is 0.5 at 45 degrees from the fade, but
                // at 88 the edge wins with (90 - 88) / 4 = 0.5, and it reaches 0 at 90.
                float edge = Clamp01((to - angle) / kSweepEdge);
                c.a *= std::min(fade, edge);
            }
            texture->SetPixel(x, y, c);
        }
    return texture;
}

}  // namespace

// Accepts a list of three or four numbers, or a string of # and six or eight hex digits with alpha
// last. `out` is written only on success. List components are not clamped here; SetPixel does that
// when it stores them.
bool TexturePattern::ParseColor(const Json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i)
            if (!JsonNumber(j[i], f[i])) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    char* end = nullptr;
    unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
    // Parsing must reach the end of the string, so "#12345G" stops at the G and is refused.
    if (!end || *end != '\0') return false;
    // With eight digits the low byte is alpha: "#FF000080" splits into FF0000 and 0x80 / 255,
    // about 0.5.
    out = s.size() == 7 ? Color::Hex(static_cast<uint32_t>(bits))
                        : Color::Hex(static_cast<uint32_t>(bits >> 8), (bits & 0xff) / 255.f);
    return true;
}

std::shared_ptr<Texture> TexturePattern::Generate(const Json& d, std::string& error) {
    if (!d.is_object()) {
        error = "a texture pattern is a JSON object";
        return nullptr;
    }
    std::string pattern;
    // A missing key is no error at this point; it falls through to the unknown-pattern message
    // below.
    if (!Get<std::string>(d, "pattern", "", pattern, error)) return nullptr;
    if (pattern == "tiles") return Tiles(d, error);
    if (pattern == "radial") return Radial(d, error);
    error = "unknown pattern '" + pattern + "' (tiles or radial)";
    return nullptr;
}

}  // namespace nk
