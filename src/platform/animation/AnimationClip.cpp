/*
 * Converts keyframe clips between JSON and memory, and samples them. ParseList runs FromJson on
 * each clip of a list, and FromJson runs ReadKeys on each channel of a track; the first error
 * stops the whole read, and the caller's output is assigned only after everything has passed.
 * ReadKeys enforces strictly increasing times, which SampleKeys relies on for its binary search
 * and its division.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace nk {
namespace {

// Fills `out` from one channel's list. An empty list is accepted and leaves the channel without
// keys. On failure `out` may hold the keys read so far, which is harmless here because FromJson
// passes a local track and drops it.
bool ReadKeys(const Json& j, std::vector<ClipKey>& out, const std::string& where,
              std::string& error) {
    if (!j.is_array()) {
        error = where + " must be a list of [time, [x, y, z]] keys";
        return false;
    }
    out.clear();
    for (const Json& key : j) {
        ClipKey k;
        bool shaped = key.is_array() && key.size() == 2 && JsonNumber(key[0], k.time) &&
                      key[1].is_array() && key[1].size() == 3 && JsonNumber(key[1][0], k.value.x) &&
                      JsonNumber(key[1][1], k.value.y) && JsonNumber(key[1][2], k.value.z);
        if (!shaped) {
            error = where + " must be a list of [time, [x, y, z]] keys";
            return false;
        }
        // Equal times are refused as well as falling ones: two keys at 1.5 would make SampleKeys
        // divide by 1.5 - 1.5. The test uses the stored float, so times that differ in the text
        // but round to the same float are refused too.
        if (!out.empty() && k.time <= out.back().time) {
            error = where + " keys must be in increasing time order";
            return false;
        }
        out.push_back(k);
    }
    return true;
}

Json WriteKeys(const std::vector<ClipKey>& keys) {
    Json out = Json::array();
    for (const ClipKey& k : keys)
        out.push_back(Json::array({k.time, Json::array({k.value.x, k.value.y, k.value.z})}));
    return out;
}

}  // namespace

// Looks only at the last key of each channel, which is the latest because keys are sorted. With
// position ending at 1.5 and rotation at 2 the length is 2; a clip without keys has length 0.
float AnimationClip::length() const {
    float end = 0;
    for (const ClipTrack& t : tracks)
        for (const auto* keys : {&t.position, &t.rotation, &t.scale})
            if (!keys->empty()) end = std::max(end, keys->back().time);
    return end;
}

bool AnimationClip::FromJson(const Json& j, AnimationClip& out, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "a clip needs a \"name\"";
        return false;
    }
    // Built in a local so that a failure part way through leaves `out` as it was.
    AnimationClip clip;
    clip.name = j["name"].get<std::string>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "clip '" + clip.name + "': \"loop\" must be true or false";
            return false;
        }
        clip.loop = j["loop"].get<bool>();
    }
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) {
            error = "clip '" + clip.name + "': \"tracks\" must be a list";
            return false;
        }
        for (const Json& t : j["tracks"]) {
            if (!t.is_object()) {
                error = "clip '" + clip.name + "': every track must be an object";
                return false;
            }
            ClipTrack track;
            if (t.contains("path")) {
                if (!t["path"].is_string()) {
                    error = "clip '" + clip.name + "': \"path\" must be a string";
                    return false;
                }
                track.path = t["path"].get<std::string>();
            }
            std::string where = "clip '" + clip.name + "' track '" + track.path + "' ";
            // Pairs each JSON field with the ClipTrack member it fills, so the three channels
            // share one reading path. An absent field leaves its channel empty.
            static constexpr std::pair<const char*, std::vector<ClipKey> ClipTrack::*> kChannels[] =
                {{"position", &ClipTrack::position},
                 {"rotation", &ClipTrack::rotation},
                 {"scale", &ClipTrack::scale}};
            for (const auto& [field, member] : kChannels)
                if (t.contains(field) && !ReadKeys(t[field], track.*member, where + field, error))
                    return false;
            clip.tracks.push_back(std::move(track));
        }
    }
    out = std::move(clip);
    return true;
}

// Channels without keys are left out, and FromJson reads an absent channel back as empty, so a
// round trip keeps the clip's content.
Json AnimationClip::ToJson() const {
    Json out{{"name", name}, {"loop", loop}, {"tracks", Json::array()}};
    for (const ClipTrack& t : tracks) {
        Json track{{"path", t.path}};
        if (!t.position.empty()) track["position"] = WriteKeys(t.position);
        if (!t.rotation.empty()) track["rotation"] = WriteKeys(t.rotation);
        if (!t.scale.empty()) track["scale"] = WriteKeys(t.scale);
        out["tracks"].push_back(std::move(track));
    }
    return out;
}

bool AnimationClip::ParseList(std::string_view jsonText, std::vector<AnimationClip>& out,
                              std::string_view key) {
    auto fail = [key](const std::string& message) {
        Log::Error("Clip list '" + std::string(key) + "': " + message);
        return false;
    };
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches before anything is looked up in it.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("clips") ||
        !root["clips"].is_array())
        return fail("expects {\"clips\": [...]}");
    std::vector<AnimationClip> clips;
    for (const Json& j : root["clips"]) {
        AnimationClip clip;
        std::string error;
        if (!AnimationClip::FromJson(j, clip, error)) return fail(error);
        clips.push_back(std::move(clip));
    }
    out = std::move(clips);
    return true;
}

// Needs the order ReadKeys enforces. An empty channel yields a default Vec3 and no sign that
// nothing was keyed, so a caller that must tell the two apart has to test for empty keys first.
Vec3 SampleKeys(const std::vector<ClipKey>& keys, float time) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two early returns leave `time` strictly between the first and last key, so `next` is
    // neither begin nor end and both neighbours exist. With keys at 0 (y = 0) and 1.5 (y = 3),
    // time 0.5 finds the key at 1.5, and the fraction 0.5 / 1.5 gives y = 1.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ClipKey& k) { return t < k.time; });
    const ClipKey& b = *next;
    const ClipKey& a = *(next - 1);
    return Vec3::Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

}  // namespace nk
