#include "MapGenerator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

#include "platform/engine/RandomDraw.h"

namespace nk::tools {
namespace {

// The floor of a room, rows and columns inclusive.
struct Room {
    int top = 0, bottom = 0, left = 0, right = 0;
    int Area() const { return (bottom - top + 1) * (right - left + 1); }
};

struct Placed {
    int row = 0, col = 0;
    bool boss = false;
    const char* facing = "up";
    std::string route;   // point letters, in walking order
    int viewTenths = 0;  // view distance in tenths of a unit, so the text needs no float
    int viewAngle = 0;
    int lookAngle = -1;  // negative: the controller's own
};

struct Heading {
    int dr, dc;
    const char* name;
};
constexpr std::array<Heading, 4> kHeadings = {
    {{-1, 0, "up"}, {0, 1, "right"}, {1, 0, "down"}, {0, -1, "left"}}};

// Letters a route may use: the grid keeps b, g and r for bosses, guards and spawn points.
constexpr char kPointLetters[] = "acdefhijklmnopqstuvwxyz";

constexpr int kMostEnemies = 7;

const char* Count(int n) {
    static const char* kWords[] = {"no",   "one", "two",   "three", "four",
                                   "five", "six", "seven", "eight"};
    return n >= 0 && n <= 8 ? kWords[n] : "many";
}

std::string Plural(int n, const char* one, const char* many) {
    return std::string(Count(n)) + " " + (n == 1 ? one : many);
}

class Generator {
public:
    explicit Generator(uint32_t seed) : seed_(seed), random_(seed) {}

    std::string Make() {
        LayOutRooms();
        PlaceExit();
        PlaceStart();
        if (arena_) PlaceBoss();
        for (const Room& room : rooms_) PlacePillars(room);
        for (size_t i = 0; i < rooms_.size(); ++i) {
            const bool startRoom = i + 1 == rooms_.size();
            const Room& room = rooms_[i];
            // More floor, more guards; the start room holds one at most, out of its sight.
            const int area = room.Area();
            int count = startRoom ? (Chance(random_, area >= 60 ? 0.6 : 0.3) ? 1 : 0)
                        : arena_ && i == 0
                            ? UniformInt(random_, 0, 1)
                            : UniformInt(random_, 1 + (area >= 70), area >= 50 ? 3 : 2);
            for (int k = 0; k < count; ++k) PlaceGuard(room);
        }
        // Every room's tries can miss on a crowded map; a node has a guard or two at least.
        for (size_t i = 0; Guards() == 0 && i < rooms_.size(); ++i) PlaceGuard(rooms_[i]);
        const int enemies = static_cast<int>(placed_.size());
        endAmount_ = enemies >= 4 && Chance(random_, 0.5) ? enemies - 1 : enemies;
        return Text();
    }

private:
    int Guards() const {
        return static_cast<int>(
            std::count_if(placed_.begin(), placed_.end(), [](const Placed& p) { return !p.boss; }));
    }
    bool Inside(int r, int c) const { return r > 0 && c > 0 && r < height_ - 1 && c < width_ - 1; }
    char& At(int r, int c) { return grid_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
    char At(int r, int c) const { return grid_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
    bool Kept(int r, int c) const { return kept_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
    void Keep(int r, int c) {
        if (Inside(r, c)) kept_[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
    }
    void KeepAround(int r, int c) {
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) Keep(r + dr, c + dc);
    }

    // Rooms stacked from the top, each the full width or narrowed by walls at both sides, with
    // a wall of one or two rows between two rooms.
    void LayOutRooms() {
        width_ = 2 * UniformInt(random_, 6, 9) + 1;
        arena_ = Chance(random_, 0.35);
        const int count = UniformInt(random_, 2, 4);
        std::vector<int> heights, insets, walls;
        for (int i = 0; i < count; ++i) {
            const bool arena = arena_ && i == 0;
            heights.push_back(arena ? UniformInt(random_, 6, 8) : UniformInt(random_, 4, 6));
            // A room keeps at least seven columns of floor.
            const int most = (width_ - 2 - 7) / 2;
            insets.push_back(!arena && Chance(random_, 0.35) ? UniformInt(random_, 1, most) : 0);
            if (i + 1 < count) walls.push_back(UniformInt(random_, 1, 2));
        }
        // The alcove and gate above the rooms, the edges round them.
        auto total = [&] {
            int rows = 4;
            for (int h : heights) rows += h;
            for (int w : walls) rows += w;
            return rows;
        };
        // Portrait, as the phone is: short stacks grow from the bottom room up.
        for (size_t i = heights.size() - 1; total() < width_ + 2;
             i = i ? i - 1 : heights.size() - 1)
            ++heights[i];
        height_ = total();
        grid_.assign(static_cast<size_t>(height_), std::string(static_cast<size_t>(width_), '#'));
        kept_.assign(static_cast<size_t>(height_),
                     std::vector<bool>(static_cast<size_t>(width_), false));
        int row = 3;
        for (int i = 0; i < count; ++i) {
            Room room{row, row + heights[static_cast<size_t>(i)] - 1,
                      1 + insets[static_cast<size_t>(i)],
                      width_ - 2 - insets[static_cast<size_t>(i)]};
            for (int r = room.top; r <= room.bottom; ++r)
                for (int c = room.left; c <= room.right; ++c) At(r, c) = '.';
            if (i > 0) CutDoors(rooms_.back(), room);
            rooms_.push_back(room);
            row = room.bottom + 1 + (i + 1 < count ? walls[static_cast<size_t>(i)] : 0);
        }
    }

    // One or two doorways through the wall between two rooms, within the columns both share;
    // the floor either side of a doorway is kept clear.
    void CutDoors(const Room& upper, const Room& lower) {
        const int lo = std::max(upper.left, lower.left), hi = std::min(upper.right, lower.right);
        std::vector<std::pair<int, int>> spans;
        if (hi - lo + 1 >= 9 && Chance(random_, 0.4)) {
            const int mid = (lo + hi) / 2;
            spans = {{lo, mid - 1}, {mid + 1, hi}};
        } else {
            spans = {{lo, hi}};
        }
        for (auto [from, to] : spans) {
            const int wide = UniformInt(random_, 2, std::min(4, to - from + 1));
            const int first = UniformInt(random_, from, to - wide + 1);
            for (int c = first; c < first + wide; ++c) {
                for (int r = upper.bottom + 1; r < lower.top; ++r) At(r, c) = '.';
                Keep(upper.bottom, c);
                Keep(lower.top, c);
            }
        }
    }

    // The exit in an alcove at the top edge that only its gate opens onto.
    void PlaceExit() {
        const Room& top = rooms_.front();
        exitCol_ = arena_ ? width_ / 2 : UniformInt(random_, top.left + 1, top.right - 1);
        for (int c = exitCol_ - 1; c <= exitCol_ + 1; ++c) {
            At(1, c) = c == exitCol_ ? 'E' : '.';
            At(2, c) = 'G';
            Keep(top.top, c);
        }
    }

    void PlaceStart() {
        const Room& room = rooms_.back();
        const int mid = (room.left + room.right) / 2;
        startRow_ = room.bottom;
        startCol_ = UniformInt(random_, mid - 2, mid + 2);
        At(startRow_, startCol_) = 'S';
        KeepAround(startRow_, startCol_);
    }

    // The boss stands a few steps before the gate looking down the arena, with pillars either
    // side of him to come round.
    void PlaceBoss() {
        const Room& arena = rooms_.front();
        Placed boss;
        boss.boss = true;
        boss.row = arena.top + UniformInt(random_, 2, 3);
        boss.col = exitCol_;
        boss.facing = "down";
        boss.viewTenths = 5 * UniformInt(random_, 12, 14);
        boss.viewAngle = 5 * UniformInt(random_, 18, 20);
        boss.lookAngle = 30 * UniformInt(random_, 3, 5);
        // Out of sight of the start on a short map too.
        const int dr = boss.row - startRow_, dc = boss.col - startCol_;
        while ((dr * dr + dc * dc) * 100 <= boss.viewTenths * boss.viewTenths) boss.viewTenths -= 5;
        At(boss.row, boss.col) = 'b';
        KeepAround(boss.row, boss.col);
        placed_.push_back(boss);
        if (!Chance(random_, 0.7)) return;
        const int row = UniformInt(random_, boss.row + 2, arena.bottom - 1);
        const int apart = UniformInt(random_, 3, (arena.right - arena.left) / 2 - 1);
        if (FitsPillar(row, exitCol_ - apart, 1, 1) && FitsPillar(row, exitCol_ + apart, 1, 1)) {
            At(row, exitCol_ - apart) = '#';
            At(row, exitCol_ + apart) = '#';
        }
    }

    // A block of one or two cells a side with floor all round it: it stands free, so it is a
    // pillar, and the floor round it keeps every cell reachable.
    bool FitsPillar(int row, int col, int rows, int cols) const {
        for (int r = row - 1; r <= row + rows; ++r)
            for (int c = col - 1; c <= col + cols; ++c) {
                if (!Inside(r, c) || At(r, c) != '.') return false;
                const bool block = r >= row && r < row + rows && c >= col && c < col + cols;
                if (block && Kept(r, c)) return false;
            }
        return true;
    }

    void PlacePillars(const Room& room) {
        const int count = UniformInt(random_, 0, room.Area() >= 60 ? 3 : 2);
        for (int k = 0; k < count; ++k)
            for (int attempt = 0; attempt < 12; ++attempt) {
                const int rows = UniformInt(random_, 1, 2), cols = UniformInt(random_, 1, 2);
                if (room.bottom - rows < room.top + 1 || room.right - cols < room.left + 1) break;
                const int r = UniformInt(random_, room.top + 1, room.bottom - rows);
                const int c = UniformInt(random_, room.left + 1, room.right - cols);
                if (!FitsPillar(r, c, rows, cols)) continue;
                for (int y = r; y < r + rows; ++y)
                    for (int x = c; x < c + cols; ++x) At(y, x) = '#';
                break;
            }
    }

    // Free floor for a guard or a point, away from the others and out of the start's sight.
    bool Open(int r, int c, int viewTenths, int guardGap) const {
        if (!Inside(r, c) || At(r, c) != '.' || Kept(r, c)) return false;
        const int dr = r - startRow_, dc = c - startCol_;
        if ((dr * dr + dc * dc) * 100 <= viewTenths * viewTenths) return false;
        for (const Placed& p : placed_)
            if (std::max(std::abs(p.row - r), std::abs(p.col - c)) < guardGap) return false;
        for (auto [pr, pc] : points_)
            if (std::max(std::abs(pr - r), std::abs(pc - c)) < 2) return false;
        return true;
    }

    bool InRoom(const Room& room, int r, int c) const {
        return r >= room.top && r <= room.bottom && c >= room.left && c <= room.right;
    }

    void PlaceGuard(const Room& room) {
        if (static_cast<int>(placed_.size()) >= kMostEnemies) return;
        for (int attempt = 0; attempt < 40; ++attempt) {
            Placed guard;
            guard.row = UniformInt(random_, room.top, room.bottom);
            guard.col = UniformInt(random_, room.left, room.right);
            guard.viewTenths = 5 * UniformInt(random_, 9, 13);
            guard.viewAngle = 5 * UniformInt(random_, 13, 18);
            const bool patrol = Chance(random_, 0.5) && nextLetter_ + 3 < sizeof kPointLetters;
            if (!Open(guard.row, guard.col, guard.viewTenths, 3)) continue;
            if (patrol ? Patrol(room, guard) : Stand(guard)) {
                At(guard.row, guard.col) = 'g';
                placed_.push_back(guard);
                return;
            }
        }
    }

    // A standing guard faces a way with floor at his back, to be taken from behind, and looks
    // about by his look angle.
    bool Stand(Placed& guard) {
        static constexpr int kLookAngles[] = {0, 60, 90, 120, 180};
        const size_t first = UniformIndex(random_, kHeadings.size());
        guard.lookAngle = kLookAngles[UniformIndex(random_, std::size(kLookAngles))];
        // Facing floor rather than a wall where he can; a wall in front only when no way
        // has floor on both sides of him.
        auto open = [&](int r, int c) { return At(r, c) != '#' && At(r, c) != 'G'; };
        const Heading* chosen = nullptr;
        for (size_t i = 0; i < kHeadings.size(); ++i) {
            const Heading& h = kHeadings[(first + i) % kHeadings.size()];
            if (!open(guard.row - h.dr, guard.col - h.dc)) continue;
            if (!chosen) chosen = &h;
            if (open(guard.row + h.dr, guard.col + h.dc)) {
                chosen = &h;
                break;
            }
        }
        if (!chosen) return false;
        guard.facing = chosen->name;
        return true;
    }

    // A patrol walks a ring: out along his row and back, or round a rectangle of the room.
    bool Patrol(const Room& room, Placed& guard) {
        const int across = UniformInt(random_, 2, 5) * (Chance(random_, 0.5) ? 1 : -1);
        int down = UniformInt(random_, 0, 3);
        if (down == 1) down = 2;
        if (Chance(random_, 0.5)) down = -down;
        std::vector<std::pair<int, int>> corners = {{guard.row, guard.col + across}};
        if (down) {
            corners.push_back({guard.row + down, guard.col + across});
            corners.push_back({guard.row + down, guard.col});
        }
        for (auto [r, c] : corners)
            if (!InRoom(room, r, c) || !Open(r, c, guard.viewTenths, 2)) return false;
        for (auto [r, c] : corners) {
            const char letter = kPointLetters[nextLetter_++];
            At(r, c) = letter;
            guard.route += letter;
            points_.push_back({r, c});
        }
        guard.facing = across > 0 ? "right" : "left";
        return true;
    }

    static std::string Units(int tenths) {
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10) text += "." + std::to_string(tenths % 10);
        return text;
    }

    static std::string Entry(const Placed& p) {
        std::string text = std::string("{\"facing\": \"") + p.facing + "\"";
        if (!p.route.empty()) text += ", \"route\": \"" + p.route + "\"";
        text += ", \"viewDistance\": " + Units(p.viewTenths);
        text += ", \"viewAngle\": " + std::to_string(p.viewAngle);
        if (p.lookAngle >= 0) text += ", \"lookAngle\": " + std::to_string(p.lookAngle);
        return text + "}";
    }

    std::string Idea(int guards, int patrols) const {
        std::string idea = "Generated from seed " + std::to_string(seed_) + ": " +
                           Plural(static_cast<int>(rooms_.size()), "room", "rooms") + ", " +
                           Plural(guards, "guard", "guards");
        if (patrols == 1) idea += " (one on a patrol ring)";
        if (patrols > 1) idea += " (" + std::string(Count(patrols)) + " on patrol rings)";
        if (arena_) idea += " and a boss holding the arena before the gate";
        return idea + ".";
    }

    std::string Text() const {
        std::vector<Placed> order = placed_;
        std::sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        std::vector<std::string> guards, bosses;
        int patrols = 0;
        for (const Placed& p : order) {
            (p.boss ? bosses : guards).push_back(Entry(p));
            patrols += !p.route.empty();
        }
        std::ostringstream out;
        out << "{\n  \"idea\": \"" << Idea(static_cast<int>(guards.size()), patrols) << "\",\n";
        out << "  \"endAmount\": " << endAmount_ << ",\n";
        auto list = [&](const char* key, const std::vector<std::string>& entries) {
            out << "  \"" << key << "\": [\n";
            for (size_t i = 0; i < entries.size(); ++i)
                out << "    " << entries[i] << (i + 1 < entries.size() ? ",\n" : "\n");
            out << "  ],\n";
        };
        list("guards", guards);
        if (!bosses.empty()) list("bosses", bosses);
        out << "  \"grid\": [\n";
        for (size_t r = 0; r < grid_.size(); ++r)
            out << "    \"" << grid_[r] << "\"" << (r + 1 < grid_.size() ? ",\n" : "\n");
        out << "  ]\n}\n";
        return out.str();
    }

    const uint32_t seed_;
    std::mt19937 random_;
    int width_ = 0, height_ = 0;
    bool arena_ = false;
    std::vector<std::string> grid_;
    std::vector<std::vector<bool>> kept_;  // floor that stays clear: doorways, gate, start
    std::vector<Room> rooms_;
    int exitCol_ = 0, startRow_ = 0, startCol_ = 0;
    std::vector<Placed> placed_;
    std::vector<std::pair<int, int>> points_;
    size_t nextLetter_ = 0;
    int endAmount_ = 0;
};

}  // namespace

std::string GenerateMapLayout(uint32_t seed) {
    return Generator(seed).Make();
}

}  // namespace nk::tools
