#pragma once
// The device's stable identifier: 32 lower-case hex digits made once from 128 bits of the
// system's random source and kept in a file, so every later run reports the same device.

#include <string>

namespace nk {

class DeviceId {
public:
    static constexpr const char* kFileName = "device-id";

    // The id kept at `path`, made and written (atomically) when nothing is there yet.
    // Nothing is ever written over a file that cannot be read: the run then gets an id of
    // its own and says so. A readable file that holds no id is moved aside first, so the
    // old text survives. Empty only when the random source fails.
    static std::string LoadOrCreate(const std::string& path);
    // 32 hex digits from 128 random bits, or empty (and an error line) when the source fails.
    static std::string Generate();
    static bool IsValid(const std::string& id);
};

}  // namespace nk
