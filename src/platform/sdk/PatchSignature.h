#pragma once
// The signed form of a code patch. A patch asset is Lua source whose first line carries the
// Ed25519 signature of everything after that line:
//
//   --sig:<128 hex digits>\n
//   <Lua source>
//
// The first line is a Lua comment, so a signed patch is still readable source, and the
// signature travels inside the one asset a content update delivers. The public key is the
// run settings' PatchSignKey, 64 hex digits.

#include <optional>
#include <string>
#include <string_view>

namespace nk {

class PatchSignature {
public:
    static constexpr std::string_view kPrefix = "--sig:";

    // The source the signature covers, or nothing (with the reason in `error`) when the
    // first line is missing or malformed, the key is not 64 hex digits, or the signature
    // does not verify against it.
    static std::optional<std::string_view> Verify(std::string_view signedBytes,
                                                  std::string_view publicKeyHex,
                                                  std::string& error);
    // The signed asset for `source`; `secretKeyHex` is a 64-byte Ed25519 secret key in hex.
    // Empty when the key cannot be read.
    static std::string Sign(std::string_view source, std::string_view secretKeyHex);
};

}  // namespace nk
