/*
 * Checks the catalogue against the release key and package bytes against the catalogue. FromHexKey
 * is the way to get a verifier, so an existing one holds a fully decoded key and an initialised
 * libsodium. VerifyPackage needs no key: its trust comes from the ReleasePackage it is given,
 * which must stem from a catalogue that VerifyCatalog accepted.
 */
#include "platform/content/ReleaseVerifier.h"

#include <sodium.h>

#include "platform/content/ContentHash.h"

namespace nk {

std::optional<ReleaseVerifier> ReleaseVerifier::FromHexKey(std::string_view hex,
                                                           std::string& error) {
    // A repeated call returns 1, not an error, so making several verifiers is fine.
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return std::nullopt;
    }
    std::array<unsigned char, kKeyBytes> key{};
    size_t length = 0;
    const char* end = nullptr;
    // Decoding stops at the first character that is not a hex digit and can still report success,
    // hence the checks of `length` and `end`. With a 'g' after ten digits, only 5 bytes are
    // decoded and `end` points at the 'g'.
    if (hex.size() != kKeyBytes * 2 ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) !=
            0 ||
        length != kKeyBytes || end != hex.data() + hex.size()) {
        error = "the release key must be " + std::to_string(kKeyBytes * 2) +
                " hex digits (the public half of an Ed25519 key), not " +
                std::to_string(hex.size()) + " characters";
        return std::nullopt;
    }
    return ReleaseVerifier(key);
}

std::optional<ReleaseCatalog> ReleaseVerifier::VerifyCatalog(std::string_view text,
                                                             std::string_view signature,
                                                             std::string& error) const {
    // The verify call takes no signature length and reads 64 bytes, so a shorter string must be
    // turned away first.
    if (signature.size() != kSignatureBytes) {
        error = "the catalogue's signature is " + std::to_string(signature.size()) +
                " bytes, not " + std::to_string(kSignatureBytes);
        return std::nullopt;
    }
    // The signature is checked over the raw text before parsing, so text that the key did not sign
    // does not reach the JSON parser.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                    reinterpret_cast<const unsigned char*>(text.data()),
                                    text.size(), key_.data()) != 0) {
        error = "the catalogue's signature does not verify with the release key";
        return std::nullopt;
    }
    std::optional<ReleaseCatalog> catalog = ReleaseCatalog::Parse(text, error);
    if (!catalog) error = "signed catalogue refused: " + error;
    return catalog;
}

bool ReleaseVerifier::VerifyPackage(const ReleasePackage& package, std::string_view bytes,
                                    std::string& error) {
    // Comparing sizes first spares hashing a package that cannot match.
    if (bytes.size() != package.size) {
        error = "package '" + package.name + "' is " + std::to_string(bytes.size()) +
                " bytes, the catalogue says " + std::to_string(package.size);
        return false;
    }
    if (Sha256Hex(bytes) != package.sha256) {
        error = "package '" + package.name + "' does not match the catalogue's SHA-256";
        return false;
    }
    return true;
}

}  // namespace nk
