#pragma once
// Decides whether downloaded release files may be used: the catalogue must carry a valid
// signature by the release key, and every package must match the size and hash the signed
// catalogue gives it. Nothing that fails here may replace content the device already has.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/ReleaseCatalog.h"

namespace nk {

class ReleaseVerifier {
public:
    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kSignatureBytes = 64;

    // A verifier for the release key's public half, given as 64 hex digits; nothing, with
    // `error` set, when the text is not such a key.
    static std::optional<ReleaseVerifier> FromHexKey(std::string_view hex, std::string& error);

    // The catalogue, when `signature` (the 64 bytes of catalog.json.sig) signs exactly
    // `text` and `text` parses (ReleaseCatalog::Parse); nothing with `error` set otherwise.
    std::optional<ReleaseCatalog> VerifyCatalog(std::string_view text, std::string_view signature,
                                                std::string& error) const;

    // True when `bytes` are the package the catalogue describes: its size and SHA-256.
    static bool VerifyPackage(const ReleasePackage& package, std::string_view bytes,
                              std::string& error);

private:
    explicit ReleaseVerifier(const std::array<unsigned char, kKeyBytes>& key) : key_(key) {}

    std::array<unsigned char, kKeyBytes> key_;
};

}  // namespace nk
