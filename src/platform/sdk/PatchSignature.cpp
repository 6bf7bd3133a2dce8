/*
 * Signs patch text and checks it with libsodium detached signatures. Signed bytes are one line, a
 * prefix and the signature in hex, followed by the source that the signature covers. Signing
 * builds that layout and verifying takes it apart, so a change to one must be matched in the
 * other.
 */
#include "platform/sdk/PatchSignature.h"

#include <sodium.h>

#include <array>

namespace nk {

namespace {

// Exactly 2 * N hex digits into `out`; anything else (separators, odd length) is refused.
template <size_t N>
bool FromHex(std::string_view hex, std::array<unsigned char, N>& out) {
    if (hex.size() != 2 * N) return false;
    size_t written = 0;
    const char* end = nullptr;
    // Given an end pointer, sodium_hex2bin succeeds even when it stops at a non-hex character, so
    // the count and the end position are checked too.
    return sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &written, &end) == 0 &&
           written == N && end == hex.data() + hex.size();
}

bool SodiumReady() {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::optional<std::string_view> PatchSignature::Verify(std::string_view signedBytes,
                                                       std::string_view publicKeyHex,
                                                       std::string& error) {
    if (!SodiumReady()) {
        error = "the crypto library did not start";
        return std::nullopt;
    }
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
    if (!FromHex(publicKeyHex, key)) {
        error = "the signing key is not " + std::to_string(2 * key.size()) + " hex digits";
        return std::nullopt;
    }
    const size_t lineEnd = signedBytes.find('\n');
    if (!signedBytes.starts_with(kPrefix) || lineEnd == std::string_view::npos) {
        error = "the first line is not a signature line";
        return std::nullopt;
    }
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    if (!FromHex(signedBytes.substr(kPrefix.size(), lineEnd - kPrefix.size()), signature)) {
        error = "the signature is not " + std::to_string(2 * signature.size()) + " hex digits";
        return std::nullopt;
    }
    // The signature covers these exact bytes, so even converted line endings make verification
    // fail.
    const std::string_view source = signedBytes.substr(lineEnd + 1);
    if (crypto_sign_verify_detached(signature.data(),
                                    reinterpret_cast<const unsigned char*>(source.data()),
                                    source.size(), key.data()) != 0) {
        error = "the signature does not verify";
        return std::nullopt;
    }
    // A view into `signedBytes`, valid only as long as the caller's buffer; an empty source still
    // differs from nullopt.
    return source;
}

std::string PatchSignature::Sign(std::string_view source, std::string_view secretKeyHex) {
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> key{};
    if (!SodiumReady() || !FromHex(secretKeyHex, key)) return {};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(source.data()), source.size(),
                         key.data());
    // A plain fill of a dying local could be optimised away; sodium_memzero is not.
    sodium_memzero(key.data(), key.size());
    // sodium_bin2hex also writes a terminating NUL: 64 signature bytes need 129 characters, and
    // pop_back leaves 128.
    std::string hex(2 * signature.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), signature.data(), signature.size());
    hex.pop_back();
    return std::string(kPrefix) + hex + "\n" + std::string(source);
}

}  // namespace nk
