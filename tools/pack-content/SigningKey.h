#pragma once
// The release signing key: an Ed25519 key pair kept in a file outside every repository. Its
// public half goes into the game's settings (PatchSignKey); its secret half signs catalogues.

#include <sodium.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nk::tools {

class SigningKey {
public:
    static SigningKey Generate();
    // Reads a file that Save wrote; nothing with `error` set when it is not one.
    static std::optional<SigningKey> Load(const std::string& path, std::string& error);

    // Writes the pair to a new file that only its owner can read (mode 0600). Refuses a path
    // that already exists (a key is never overwritten) and one inside `sourceTree` or any
    // other folder under version control, where it could end up committed.
    bool Save(const std::string& path, const std::string& sourceTree, std::string& error) const;

    std::string PublicHex() const;
    // The detached signature of `bytes` (crypto_sign_BYTES bytes).
    std::string Sign(std::string_view bytes) const;

private:
    SigningKey() = default;

    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
};

}  // namespace nk::tools
