/*
 * Checks that a release catalogue is accepted only with a valid signature over its exact bytes,
 * and a package only with the size and hash its catalogue gives. For each test the fixture makes a
 * new key pair, two small packages held in memory and the catalogue text describing them. Tests
 * then alter the text, signature, key or package bytes and look for the matching piece of the
 * error. Cases aimed at the catalogue's own fields are signed after the edit, so that they get
 * past the signature check.
 */
#include "platform/content/ReleaseVerifier.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/content/ContentHash.h"

using nk::ReleaseCatalog;
using nk::ReleasePackage;
using nk::ReleaseVerifier;
using Json = nlohmann::json;

namespace {

// sodium_bin2hex also writes a terminating NUL, so the buffer has one char more than the digits
// and drops it at the end: 32 bytes need 65 chars and give 64 digits.
std::string Hex(const unsigned char* bytes, size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// A release key and a two-package catalogue signed with it.
class ReleaseVerifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 1 when the library is already initialised, as it is from the second
        // test on, so only a negative result is a failure.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey_, secretKey_);
        // The first table is 23 bytes long and the second 15. The offsets and lengths in the
        // catalogue below rest on these numbers, so a change to the first text must change the 23
        // there too.
        tables_ = R"({"dataList":[{"id":1}]})" + std::string(R"({"dataList":[]})");
        templates_ = "{\"name\":\"Coin\"}";
        ReleaseCatalog catalog;
        catalog.version = 3;
        catalog.packages.push_back(
            {"tables",
             "packages/tables-1.pak",
             tables_.size(),
             nk::Sha256Hex(tables_),
             {{"ConfigSkin", "text", {}, "tables/ConfigSkin.json", 0, 23},
              {"Global", "text", {}, "tables/Global.json", 23, tables_.size() - 23}}});
        catalog.packages.push_back({"templates",
                                    "packages/templates-1.pak",
                                    templates_.size(),
                                    nk::Sha256Hex(templates_),
                                    {{"Coin",
                                      "template",
                                      {"EN", "Type2"},
                                      "templates/Coin@EN@Type2.json",
                                      0,
                                      templates_.size()}}});
        text_ = catalog.ToJson();
    }

    // Returns the raw 64 bytes, not hex. The length is passed to the string explicitly because a
    // signature may contain zero bytes, and the output length is not asked for since it is fixed.
    std::string Sign(const std::string& text) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr,
                             reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             secretKey_);
        return std::string(reinterpret_cast<char*>(signature), sizeof signature);
    }

    ReleaseVerifier Verifier() const {
        std::string error;
        std::optional<ReleaseVerifier> verifier =
            ReleaseVerifier::FromHexKey(Hex(publicKey_, sizeof publicKey_), error);
        EXPECT_TRUE(verifier) << error;
        return *verifier;
    }

    unsigned char publicKey_[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey_[crypto_sign_SECRETKEYBYTES];
    std::string tables_, templates_, text_;
};

TEST_F(ReleaseVerifierTest, AcceptsASignedCatalogueAndThePackagesItDescribes) {
    std::string error;
    std::optional<ReleaseCatalog> catalog = Verifier().VerifyCatalog(text_, Sign(text_), error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->version, 3);
    ASSERT_EQ(catalog->packages.size(), 2u);
    const ReleasePackage& tables = catalog->packages[0];
    EXPECT_EQ(tables.file, "packages/tables-1.pak");
    ASSERT_EQ(tables.assets.size(), 2u);
    EXPECT_EQ(tables.assets[1].key, "Global");
    // Offsets count from the start of the package: bytes 23 to 37 of the 38 are the second table.
    EXPECT_EQ(tables_.substr(tables.assets[1].offset, tables.assets[1].length),
              R"({"dataList":[]})");
    EXPECT_EQ(catalog->packages[1].assets[0].labels, (std::vector<std::string>{"EN", "Type2"}));
    EXPECT_TRUE(ReleaseVerifier::VerifyPackage(tables, tables_, error)) << error;
    EXPECT_TRUE(ReleaseVerifier::VerifyPackage(catalog->packages[1], templates_, error)) << error;
    // Parsing and writing again must give the same bytes, since a signature made over the text
    // would not fit any other spacing or order.
    EXPECT_EQ(catalog->ToJson(), text_);
}

TEST_F(ReleaseVerifierTest, RefusesACatalogueWhoseBytesOrSignatureWereTamperedWith) {
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    std::string error;
    ReleaseVerifier other =
        *ReleaseVerifier::FromHexKey(Hex(otherPublic, sizeof otherPublic), error);

    std::string signature = Sign(text_);
    std::string textFlipped = text_;
    // The digit stands 11 characters into the match, after the quoted name, the colon and the
    // space. The edited text is still valid JSON with a valid version, so the signature alone
    // gives it away.
    textFlipped[text_.find("\"version\": 3") + 11] = '9';
    std::string signatureFlipped = signature;
    // One bit changes and the length stays 64, so this reaches the signature check itself and not
    // the one on size.
    signatureFlipped[17] ^= 0x01;
    // The verifier is held by reference, so `other` and `mine` have to outlive the table.
    struct Case {
        const char* what;
        const ReleaseVerifier& verifier;
        std::string text, signature;
        const char* error;
    };
    ReleaseVerifier mine = Verifier();
    const Case cases[] = {
        {"a changed version", mine, textFlipped, signature, "does not verify"},
        {"a trailing space", mine, text_ + " ", signature, "does not verify"},
        {"a flipped signature bit", mine, text_, signatureFlipped, "does not verify"},
        {"a short signature", mine, text_, signature.substr(0, 63), "is 63 bytes, not 64"},
        {"no signature", mine, text_, "", "is 0 bytes"},
        {"the signature as hex text", mine, text_,
         Hex(reinterpret_cast<const unsigned char*>(signature.data()), signature.size()),
         "is 128 bytes"},
        {"another release key", other, text_, signature, "does not verify"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.verifier.VerifyCatalog(c.text, c.signature, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ReleaseVerifierTest, RefusesAKeyThatIsNot32BytesOfHex) {
    std::string good = Hex(publicKey_, sizeof publicKey_);
    // In turn: empty, 63 digits, 65 digits, 64 characters with one that is not hex, and 62 digits
    // padded with spaces to 64. The last two have the right length, so counting characters is not
    // enough to refuse them.
    for (std::string key :
         {std::string(), good.substr(1), good + "0", good.substr(1) + "g", good.substr(2) + "  "}) {
        std::string error;
        EXPECT_FALSE(ReleaseVerifier::FromHexKey(key, error)) << key;
        EXPECT_NE(error.find("64 hex digits"), std::string::npos) << error;
    }
}

TEST_F(ReleaseVerifierTest, RefusesAPackageOfAnotherSizeOrHash) {
    std::string error;
    ReleaseCatalog catalog = *Verifier().VerifyCatalog(text_, Sign(text_), error);
    const ReleasePackage& tables = catalog.packages[0];
    std::string flipped = tables_;
    // Turns the 'a' at index 5 into 'A'. The size stays 38, so only the hash can tell the
    // difference; the other cases differ in size and must be reported as such.
    flipped[5] ^= 0x20;
    struct Case {
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {flipped, "does not match the catalogue's SHA-256"},
        {tables_.substr(0, tables_.size() - 1), "the catalogue says"},
        {tables_ + "x", "the catalogue says"},
        {"", "is 0 bytes"},
        {templates_, "the catalogue says"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReleaseVerifier::VerifyPackage(tables, c.bytes, error)) << c.bytes;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("'tables'"), std::string::npos) << error;
    }
}

// Each case is signed with the right key, so only the catalogue's own checks can refuse it.
TEST_F(ReleaseVerifierTest, RefusesASignedCatalogueWithAMalformedField) {
    using Edit = std::function<void(Json&)>;
    struct Case {
        Edit edit;
        const char* error;
    };
    // The return type is spelled out because a deduced one would be a copy, and the edits would
    // then never reach the catalogue.
    auto asset = [](Json& j, size_t p, size_t a) -> Json& { return j["packages"][p]["assets"][a]; };
    // Each expected text is specific enough to show which check refused. A version of 0 is a whole
    // number that is too small, while -4 already fails as a whole number. File names must be
    // unique across packages: the second table is given the file of the template in the other
    // package.
    const Case cases[] = {
        {[](Json& j) { j = Json::array(); }, "the catalogue is not an object"},
        {[](Json& j) { j["format"] = 2; }, "has format 2; this game reads format 1"},
        {[](Json& j) { j.erase("format"); }, "lacks 'format'"},
        {[](Json& j) { j["version"] = 0; }, "'version' must be 1 or more"},
        {[](Json& j) { j["version"] = -4; }, "'version' must be a whole number"},
        {[](Json& j) { j["version"] = "3"; }, "'version' must be a whole number"},
        {[](Json& j) { j["version"] = 3.5; }, "'version' must be a whole number"},
        {[](Json& j) { j["packages"] = Json::object(); }, "'packages' must be a list"},
        {[](Json& j) { j["packages"][1] = 7; }, "package 1: is not an object"},
        {[](Json& j) { j["packages"][0].erase("name"); }, "package 0: lacks 'name'"},
        {[](Json& j) { j["packages"][1]["name"] = "tables"; }, "used by another package"},
        {[](Json& j) { j["packages"][1]["file"] = "packages/tables-1.pak"; },
         "is the file of another package"},
        {[](Json& j) { j["packages"][0]["file"] = "/srv/release/tables.pak"; }, "is absolute"},
        {[](Json& j) { j["packages"][0]["file"] = "../tables.pak"; }, "'..' part"},
        // A package lies only where the release keeps packages, never on the device's own files.
        {[](Json& j) { j["packages"][0]["file"] = "release.signed"; }, "packages/<name>.pak"},
        {[](Json& j) { j["packages"][0]["file"] = "packages/tables-1.pak.part"; },
         "packages/<name>.pak"},
        {[](Json& j) { j["packages"][0]["file"] = "packages/old/tables-1.pak"; },
         "packages/<name>.pak"},
        {[](Json& j) { j["packages"][0]["file"] = "packages/.pak"; }, "packages/<name>.pak"},
        {[](Json& j) { j["packages"][0]["size"] = -1; }, "('tables'): 'size' must be a whole"},
        {[](Json& j) { j["packages"][0]["size"] = 1e30; }, "'size' must be a whole number"},
        {[](Json& j) { j["packages"][0]["sha256"] = "abc"; }, "64 lower-case hex digits"},
        {[](Json& j) {
             // The hash keeps its value and changes only its case, so this is about the spelling
             // and not about a wrong hash.
             std::string upper = j["packages"][0]["sha256"];
             for (char& c : upper) c = static_cast<char>(std::toupper(c));
             j["packages"][0]["sha256"] = upper;
         },
         "64 lower-case hex digits"},
        {[](Json& j) { j["packages"][0]["assets"] = "Global"; }, "'assets' must be a list"},
        {[&](Json& j) { asset(j, 0, 1)["key"] = ""; }, "asset 1: 'key' must be a non-empty"},
        {[&](Json& j) { asset(j, 0, 1).erase("type"); }, "asset 1 ('Global'): lacks 'type'"},
        {[&](Json& j) { asset(j, 1, 0)["labels"] = "EN"; }, "'labels' must be a list"},
        {[&](Json& j) { asset(j, 1, 0)["labels"][1] = 2; }, "'labels' must hold non-empty"},
        {[&](Json& j) { asset(j, 0, 1)["file"] = "/etc/passwd"; }, "is absolute"},
        {[&](Json& j) { asset(j, 0, 1)["file"] = "tables/../../../home/x"; }, "'..' part"},
        {[&](Json& j) { asset(j, 0, 1)["file"] = "..\\..\\x"; }, "backslash"},
        {[&](Json& j) { asset(j, 0, 1)["file"] = "templates/Coin@EN@Type2.json"; },
         "is the file of another asset"},
        // The same key, type and labels twice (labels in another order, or in another package).
        {[&](Json& j) { asset(j, 0, 1)["key"] = "ConfigSkin"; }, "has the key 'ConfigSkin' and"},
        {[&](Json& j) {
             Json copy = asset(j, 1, 0);
             copy["labels"] = {"Type2", "EN"};
             // The copy gets its own file name and an empty range at the package's end (offset 15,
             // length 0), which breaks no rule on files or ranges. What remains is the clash of
             // key, type and labels.
             copy["file"] = "templates/Coin2.json";
             copy["offset"] = templates_.size();
             copy["length"] = 0;
             j["packages"][1]["assets"].push_back(copy);
         },
         "another template asset has the key 'Coin'"},
        {[&](Json& j) { asset(j, 0, 1)["offset"] = 20; }, "start before the previous asset's end"},
        {[&](Json& j) { asset(j, 0, 1)["length"] = 1000; }, "run past the package's"},
        {[&](Json& j) {
             // Added in 64 bits, 30 and this length wrap round to 19, which is within the
             // package's 38 bytes, so a plain check of the sum would let it pass. In the next case
             // UINT64_MAX plus the length 15 wraps to 14 in the same way.
             asset(j, 0, 1)["offset"] = 30;
             asset(j, 0, 1)["length"] = UINT64_MAX - 10;
         },
         "run past the package's"},
        {[&](Json& j) { asset(j, 0, 1)["offset"] = UINT64_MAX; }, "run past the package's"},
    };
    ReleaseVerifier verifier = Verifier();
    for (const Case& c : cases) {
        // Parsed afresh for every case, so that one edit does not carry over into the next.
        Json json = Json::parse(text_);
        c.edit(json);
        // dump() writes more compactly than the fixture's text, which does no harm because the
        // signature is made over this very string.
        std::string text = json.dump();
        std::string error;
        EXPECT_FALSE(verifier.VerifyCatalog(text, Sign(text), error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.error << " / " << error;
        // rfind with position 0 looks for a match at the start only, so this tests that the
        // message begins with the prefix.
        EXPECT_EQ(error.rfind("signed catalogue refused: ", 0), 0u) << error;
    }
    std::string error;
    // The text is cut off but correctly signed, so it passes the signature check and must then be
    // refused with an error by the parser.
    EXPECT_FALSE(verifier.VerifyCatalog("{\"format\": 1,", Sign("{\"format\": 1,"), error));
    EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
}

}  // namespace
