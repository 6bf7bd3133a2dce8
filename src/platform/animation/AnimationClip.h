#pragma once
// A keyframed clip for simple objects (a gate that opens, a shop tile that pops): tracks
// of local position, rotation (Euler degrees) and scale on the object or a child, sampled
// with linear interpolation. Euler keys are interpolated as numbers, so 0 -> 360 is a
// full turn.
//
// JSON, inline in a ClipPlayer's "clips" field or as a clip-list asset {"clips": [...]}:
//   {"name": "Open", "loop": false, "tracks": [
//     {"path": "Door", "position": [[0, [0, 0, 0]], [1.5, [0, 3, 0]]],
//      "rotation": [[0, [0, 0, 0]], [1.5, [0, 90, 0]]]}]}
// "path" is a child path from the player's object ("" or absent: the object itself);
// keys are [time in seconds, [x, y, z]] in increasing time order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/templates/FieldCodec.h"

namespace nk {

struct ClipKey {
    float time = 0;
    Vec3 value;
};

struct ClipTrack {
    std::string path;
    std::vector<ClipKey> position;
    std::vector<ClipKey> rotation;
    std::vector<ClipKey> scale;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<ClipTrack> tracks;

    // Time of the last key of any track.
    float length() const;

    // False with a message in `error` when the JSON is not a clip.
    static bool FromJson(const Json& j, AnimationClip& out, std::string& error);
    Json ToJson() const;
    // A clip-list asset; false (and an error line naming `key`) when it is malformed.
    static bool ParseList(std::string_view jsonText, std::vector<AnimationClip>& out,
                          std::string_view key = {});
};

// Linear interpolation between the keys around `time`, held flat outside them.
Vec3 SampleKeys(const std::vector<ClipKey>& keys, float time);

template <>
struct FieldCodec<AnimationClip> {
    static void Read(const Json& j, AnimationClip& v, ReadContext& ctx) {
        std::string error;
        if (!AnimationClip::FromJson(j, v, error)) ReportFieldError(ctx, error);
    }
    static Json Write(const AnimationClip& v, WriteContext&) { return v.ToJson(); }
};

}  // namespace nk
