/*
 * Makes a random device id and keeps it in a file across runs. LoadOrCreate returns the stored id
 * when it passes IsValid; otherwise Generate makes one, which is written only if the path was free
 * or the unusable file could be moved aside. When a file has to stay where it is, the fresh id is
 * returned without being stored.
 */
#include "platform/device/DeviceId.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace nk {
namespace {

// Only the end is trimmed, enough for the newline LoadOrCreate writes; leading space makes the id
// fail IsValid.
std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

std::string DeviceId::Generate() {
    std::array<unsigned char, 16> bytes{};
    // getentropy fills up to 256 bytes at once (retrying an interrupted read itself), and
    // unlike getrandom the web build's C library has it too.
    if (getentropy(bytes.data(), bytes.size()) != 0) {
        Log::Error(std::string("device id: the system random source failed: ") +
                   std::strerror(errno));
        return "";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first: byte 0xAF becomes "af", so 16 bytes give the 32 digits IsValid asks
        // for.
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 15]);
    }
    return id;
}

bool DeviceId::IsValid(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string DeviceId::LoadOrCreate(const std::string& path) {
    if (!Files::Missing(path)) {
        std::optional<std::string> text = Files::ReadText(path);
        if (!text) {
            Log::Error("device id: '" + path +
                       "' cannot be read; it is left as it is and this run uses an id of its own");
            return Generate();
        }
        std::string id = Trimmed(*text);
        if (IsValid(id)) return id;
        if (!Files::MoveAside(path, ".bad")) {
            Log::Error("device id: '" + path +
                       "' holds no id and cannot be moved aside; this run "
                       "uses an id of its own");
            return Generate();
        }
        Log::Warning("device id: '" + path + "' held no id; it was moved aside and a new id made");
    }
    std::string id = Generate();
    // An empty id is not written, so a later run can try again.
    if (!id.empty() && !Files::WriteTextAtomic(path, id + "\n"))
        Log::Error("device id: '" + path + "' cannot be written; the id lasts for this run only");
    return id;
}

}  // namespace nk
