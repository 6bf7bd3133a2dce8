// The release tools end to end, as a developer runs them: make a key, pack built content,
// serve the release, and fetch and verify it over HTTP as a device would.

#include <gtest/gtest.h>
#include <httplib.h>

#include "ReleaseFixture.h"
#include "support/ToolProcess.h"
#include "platform/content/ReleaseVerifier.h"

namespace fs = std::filesystem;
using nktest::ToolProcess;

namespace {

TEST(ReleaseRoundTrip, APackedReleaseServedOverHttpVerifiesUntilAPackageByteChanges) {
    nktest::ReleaseFixture temp("release_round_trip");
    temp.WriteContent();
    std::string keyFile = (temp.root() / "keys" / "release.key").string();
    // SigningKey::Save refuses a path whose folder is missing, so the folder is made first.
    fs::create_directories(temp.root() / "keys");

    ToolProcess keygen({NK_PACK_CONTENT, "keygen", keyFile});
    std::string publicKey = keygen.ReadAll();
    ASSERT_EQ(keygen.Wait(), 0);
    ASSERT_EQ(publicKey.size(), 65u) << publicKey;
    // Drops the last of the 65 characters printed, leaving 64 for FromHexKey to read as hex.
    publicKey.pop_back();

    ToolProcess pack({NK_PACK_CONTENT, "pack", temp.content().string(), temp.release().string(),
                      "--key", keyFile, "--version", "4"});
    std::string progress = pack.ReadAll();
    ASSERT_EQ(pack.Wait(), 0) << progress;
    EXPECT_NE(progress.find("release 4"), std::string::npos) << progress;

    ToolProcess server({NK_CONTENT_SERVER, temp.release().string()});
    // The server prints this line with the port it listens on, so reading it both waits for the
    // server and tells the client where to connect.
    std::string listening = server.ReadLine();
    ASSERT_EQ(listening.rfind("listening on 127.0.0.1:", 0), 0u) << listening;
    httplib::Client client("127.0.0.1", std::stoi(listening.substr(listening.rfind(':') + 1)));

    std::string error;
    std::optional<nk::ReleaseVerifier> verifier = nk::ReleaseVerifier::FromHexKey(publicKey, error);
    ASSERT_TRUE(verifier) << error;
    httplib::Result catalogText = client.Get("/catalog.json");
    httplib::Result signature = client.Get("/catalog.json.sig");
    // An httplib Result is false when no response arrived, and reading its body would then be
    // invalid.
    ASSERT_TRUE(catalogText && signature);
    std::optional<nk::ReleaseCatalog> catalog =
        verifier->VerifyCatalog(catalogText->body, signature->body, error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->version, 4);
    // Index 1 because packages are in name order: scenes, tables, templates.
    const nk::ReleasePackage& tables = catalog->packages.at(1);
    ASSERT_EQ(tables.name, "tables");
    httplib::Result package = client.Get("/" + tables.file);
    ASSERT_TRUE(package);
    EXPECT_TRUE(nk::ReleaseVerifier::VerifyPackage(tables, package->body, error)) << error;
    const nk::ReleaseAsset& global = tables.assets.at(1);
    EXPECT_EQ(package->body.substr(global.offset, global.length),
              nktest::ReadFile(temp.content() / global.file));

    std::string onDisk = nktest::ReadFile(temp.release() / tables.file);
    // Flips one bit and keeps the length, so the refusal has to come from the hash.
    onDisk[onDisk.size() / 2] ^= 0x01;
    nktest::WriteFile(temp.release() / tables.file, onDisk);
    // The server has been running since before the change, so this also needs it to serve the file
    // as it now is on disk.
    httplib::Result tampered = client.Get("/" + tables.file);
    ASSERT_TRUE(tampered);
    EXPECT_FALSE(nk::ReleaseVerifier::VerifyPackage(tables, tampered->body, error));
    EXPECT_NE(error.find("SHA-256"), std::string::npos) << error;

    std::string catalogOnDisk = nktest::ReadFile(temp.release() / "catalog.json");
    // A space after the brace leaves the JSON's meaning unchanged, but the signature covers the
    // exact text, so the signature fetched earlier must no longer match.
    catalogOnDisk.insert(catalogOnDisk.find('{') + 1, " ");
    nktest::WriteFile(temp.release() / "catalog.json", catalogOnDisk);
    httplib::Result changedCatalog = client.Get("/catalog.json");
    ASSERT_TRUE(changedCatalog);
    EXPECT_FALSE(verifier->VerifyCatalog(changedCatalog->body, signature->body, error));

    server.Terminate();
    EXPECT_EQ(server.Wait(), 0);
}

}  // namespace
