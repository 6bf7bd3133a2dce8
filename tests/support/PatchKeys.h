#pragma once
// A fresh Ed25519 key pair in hex, for tests that sign their own patches.

#include <sodium.h>

#include <string>

namespace nk::test {

struct PatchKeys {
    std::string publicHex;
    std::string secretHex;

    PatchKeys() {
        if (sodium_init() < 0) return;
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        publicHex = Hex(pk, sizeof pk);
        secretHex = Hex(sk, sizeof sk);
    }

    static std::string Hex(const unsigned char* bytes, size_t size) {
        std::string hex(2 * size + 1, '\0');
        sodium_bin2hex(hex.data(), hex.size(), bytes, size);
        hex.pop_back();
        return hex;
    }
};

}  // namespace nk::test
