/*
 * Signs a small script source with a fresh key pair and checks that verification hands back
 * exactly that source, then feeds it damaged variants. Sign puts a signature line in front of the
 * source, and Verify takes those bytes with the public key and returns the source or an empty
 * optional plus a reason in error. The refusals fall into three stages: finding the line, reading
 * the hex of signature or key, and the cryptographic check. Tests match on a fragment of the
 * reason, so a variant must fail at its intended stage.
 */
#include "platform/sdk/PatchSignature.h"

#include <gtest/gtest.h>

#include "support/PatchKeys.h"

namespace nk {
namespace {

TEST(PatchSignature, AcceptsOnlyTheSourceSignedWithTheConfiguredKey) {
    const test::PatchKeys keys, other;
    const std::string source = "patch.replace('A', function(builtin) return 1 end)\n";
    const std::string good = PatchSignature::Sign(source, keys.secretHex);
    ASSERT_TRUE(good.starts_with("--sig:"));
    // The prefix takes 6 characters and the signature 128, so the newline sits at index 134, which
    // the truncating cases below rely on.
    ASSERT_EQ(good.find('\n'), 6u + 128u);

    std::string error;
    const std::optional<std::string_view> verified =
        PatchSignature::Verify(good, keys.publicHex, error);
    ASSERT_TRUE(verified) << error;
    EXPECT_EQ(*verified, source);

    std::string changedByte = good;
    // Fifth from the end is the 'e' of "end", which becomes 'd', so only the source changes and
    // the signature line stays well formed.
    changedByte[good.size() - 5] ^= 1;
    std::string changedSignature = good;
    // Index 10 is the fifth signature digit. Swapping it for another hex digit keeps the format
    // valid, so the refusal must come from the verification itself.
    changedSignature[10] = changedSignature[10] == 'a' ? 'b' : 'a';
    const std::string signatureLine = good.substr(0, good.find('\n') + 1);
    const struct {
        const char* what;
        std::string bytes;
        std::string key;
        const char* reason;
    } refused[] = {
        {"no signature line", source, keys.publicHex, "not a signature line"},
        {"empty asset", "", keys.publicHex, "not a signature line"},
        {"signature line without a newline", good.substr(0, 134), keys.publicHex,
         "not a signature line"},
        {"short signature", "--sig:abcd\n" + source, keys.publicHex, "not 128 hex digits"},
        {"signature not hex", "--sig:" + std::string(128, 'z') + "\n" + source, keys.publicHex,
         "not 128 hex digits"},
        {"carriage return before the newline", good.substr(0, 134) + "\r" + good.substr(134),
         keys.publicHex, "not 128 hex digits"},
        {"one changed byte of the source", changedByte, keys.publicHex, "does not verify"},
        {"one changed digit of the signature", changedSignature, keys.publicHex, "does not verify"},
        {"a line added before the source", signatureLine + "\n" + source, keys.publicHex,
         "does not verify"},
        {"signed with another key", good, other.publicHex, "does not verify"},
        {"empty key", good, "", "not 64 hex digits"},
        {"key too short", good, keys.publicHex.substr(0, 62), "not 64 hex digits"},
        {"key not hex", good, std::string(64, 'g'), "not 64 hex digits"},
    };
    for (const auto& c : refused) {
        // Cleared so that the reason left by the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(PatchSignature::Verify(c.bytes, c.key, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PatchSignature, AnEmptySourceCanBeSignedAndABadSecretKeySignsNothing) {
    const test::PatchKeys keys;
    std::string error;
    const std::optional<std::string_view> empty =
        PatchSignature::Verify(PatchSignature::Sign("", keys.secretHex), keys.publicHex, error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->empty());
    // Sign takes no error argument, so a refusal shows only as an empty result.
    EXPECT_EQ(PatchSignature::Sign("x", keys.publicHex), "") << "a public key is no secret key";
}

}  // namespace
}  // namespace nk
