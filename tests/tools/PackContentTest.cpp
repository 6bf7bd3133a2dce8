/*
 * Tests how signing keys are stored and how built content is packed into a signed release. A
 * ReleaseFixture gives each test its own temporary content and release folders. ReleasePacker
 * reads the content and writes package files, a catalogue and its signature, and PackAndVerify
 * reads catalogue and signature back with the public key alone. Several tests pack more than once
 * into the same release folder, and there the order matters, because the next version number
 * depends on what the folder already holds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "ReleaseFixture.h"
#include "ReleasePacker.h"
#include "SigningKey.h"
#include "platform/content/ReleaseVerifier.h"

namespace fs = std::filesystem;
using nk::ReleaseCatalog;
using nk::tools::ReleasePacker;
using nk::tools::SigningKey;
using nktest::ReadFile;
using nktest::WriteFile;

namespace {

TEST(SigningKey, SavesANewOwnerOnlyFileOutsideRepositoriesAndLoadsItBack) {
    nktest::ReleaseFixture temp("signing_key");
    SigningKey key = SigningKey::Generate();
    std::string error;
    fs::path file = temp.root() / "release.key";
    ASSERT_TRUE(key.Save(file.string(), NK_SOURCE_DIR, error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask keeps only the permission bits, and 0600 is read and write for the owner with
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::optional<SigningKey> loaded = SigningKey::Load(file.string(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->PublicHex(), key.PublicHex());
    std::optional<nk::ReleaseVerifier> verifier =
        nk::ReleaseVerifier::FromHexKey(key.PublicHex(), error);
    ASSERT_TRUE(verifier) << error;
    // The result is ignored on purpose, since the error text shows how far the check got.
    std::string text = R"({"format": 1})";
    // Parse refuses this text, but only after the signature has verified.
    verifier->VerifyCatalog(text, loaded->Sign(text), error);
    EXPECT_NE(error.find("signed catalogue refused"), std::string::npos) << error;

    // An empty .git folder is enough to mark a repository. The key is aimed at a folder below it,
    // so Save has to look at the parent folders too.
    fs::create_directories(temp.root() / "checkout" / ".git");
    fs::create_directories(temp.root() / "checkout" / "keys");
    const fs::path refused[] = {
        file,                                               // never overwritten
        fs::path(NK_SOURCE_DIR) / "release.key",            // the source tree
        fs::path(NK_SOURCE_DIR) / "build" / "release.key",  // its build folder
        temp.root() / "checkout" / "keys" / "release.key",  // another repository
        temp.root() / "missing" / "release.key",
    };
    for (const fs::path& path : refused) {
        EXPECT_FALSE(SigningKey::Generate().Save(path.string(), NK_SOURCE_DIR, error)) << path;
        EXPECT_FALSE(error.empty());
        // The first path exists from the successful Save above. The others must not have been
        // created by a refused one.
        if (path != file) {
            EXPECT_FALSE(fs::exists(path)) << path;
        }
    }
    // The file must still hold the first key, which shows that the refused overwrite did not touch
    // its contents.
    EXPECT_EQ(SigningKey::Load(file.string(), error)->PublicHex(), key.PublicHex());

    std::string other = SigningKey::Generate().PublicHex();
    std::string mismatched = ReadFile(file);
    // Puts another key's public half into the file and leaves the rest alone, so the two halves no
    // longer belong together. The replacement relies on both hex texts having the same length.
    mismatched.replace(mismatched.find(key.PublicHex()), other.size(), other);
    WriteFile(temp.root() / "mismatched.key", mismatched);
    for (const char* name : {"mismatched.key", "absent.key"}) {
        EXPECT_FALSE(SigningKey::Load((temp.root() / name).string(), error)) << name;
    }
}

class ReleasePackerTest : public ::testing::Test {
protected:
    void SetUp() override { temp_.WriteContent(); }

    // Packs and reads the release back through the verifier.
    ReleaseCatalog PackAndVerify(int64_t version = 0) {
        std::string error;
        std::ostringstream progress;
        EXPECT_TRUE(ReleasePacker(key_, progress)
                        .Pack(temp_.content().string(), temp_.release().string(), version, error))
            << error;
        // Kept so that a test can look at the messages of its latest successful pack.
        progress_ = progress.str();
        std::string text = ReadFile(temp_.release() / "catalog.json");
        std::optional<ReleaseCatalog> catalog =
            nk::ReleaseVerifier::FromHexKey(key_.PublicHex(), error)
                ->VerifyCatalog(text, ReadFile(temp_.release() / "catalog.json.sig"), error);
        EXPECT_TRUE(catalog) << error;
        // A failed check does not stop the test here, because this function returns a value. The
        // caller then goes on with a default catalogue, so tests check the package count before
        // indexing.
        return catalog.value_or(ReleaseCatalog{});
    }

    // Maps each package name to its file name, so that two releases can be compared package by
    // package.
    std::map<std::string, std::string> FilesByPackage(const ReleaseCatalog& catalog) {
        std::map<std::string, std::string> files;
        for (const auto& package : catalog.packages) files[package.name] = package.file;
        return files;
    }

    nktest::ReleaseFixture temp_{"release_packer"};
    // One key for the whole test, so releases packed one after another verify against the same
    // public key.
    SigningKey key_ = SigningKey::Generate();
    std::string progress_;
};

TEST_F(ReleasePackerTest, PacksEachTopFolderIntoAVerifiedPackageOfItsAssetsBytes) {
    ReleaseCatalog catalog = PackAndVerify();
    EXPECT_EQ(catalog.version, 1);
    ASSERT_EQ(catalog.packages.size(), 3u);
    std::string error;
    for (const nk::ReleasePackage& package : catalog.packages) {
        std::string bytes = ReadFile(temp_.release() / package.file);
        EXPECT_TRUE(nk::ReleaseVerifier::VerifyPackage(package, bytes, error)) << error;
        EXPECT_NE(progress_.find(package.file), std::string::npos) << progress_;
        // A package holds its assets as byte ranges: an asset with offset 10 and length 5 is bytes
        // 10 to 14. Each range must equal the source file exactly.
        for (const nk::ReleaseAsset& asset : package.assets)
            EXPECT_EQ(bytes.substr(asset.offset, asset.length),
                      ReadFile(temp_.content() / asset.file))
                << asset.file;
    }
    // The packages are read by index here, so this also fixes their order: scenes, tables,
    // templates.
    EXPECT_EQ(catalog.packages[0].name, "scenes");
    EXPECT_EQ(catalog.packages[1].name, "tables");
    ASSERT_EQ(catalog.packages[1].assets.size(), 2u);
    EXPECT_EQ(catalog.packages[1].assets[1].key, "Global");
    EXPECT_EQ(catalog.packages[1].assets[1].type, "text");
    const nk::ReleaseAsset& panel = catalog.packages[2].assets.at(0);
    EXPECT_EQ(panel.file, "templates/ui/LoginPanel@Type2.json");
    EXPECT_EQ(panel.labels, std::vector<std::string>{"Type2"});
}

// The whole CJK font, loaded only when a text needs it, is no part of a first download.
TEST_F(ReleasePackerTest, LeavesTheWholeFontToTheBuiltContent) {
    WriteFile(temp_.content() / "fonts-full/wqy-microhei-full.ttc", "ttcf");
    nlohmann::json catalog = nlohmann::json::parse(ReadFile(temp_.content() / "catalog.json"));
    // The font has to be listed as well as present. Otherwise it would be left out merely because
    // the catalogue does not name it.
    catalog["assets"].push_back({{"key", "wqy-microhei-full"},
                                 {"type", "font"},
                                 {"file", "fonts-full/wqy-microhei-full.ttc"}});
    WriteFile(temp_.content() / "catalog.json", catalog.dump());
    const ReleaseCatalog release = PackAndVerify();
    // Still the three folders of the plain fixture, so not even an empty package appears for
    // fonts-full.
    EXPECT_EQ(FilesByPackage(release).size(), 3u);
    for (const nk::ReleasePackage& package : release.packages)
        for (const nk::ReleaseAsset& asset : package.assets)
            EXPECT_NE(asset.key, "wqy-microhei-full");
    EXPECT_NE(progress_.find("1 assets left to the built content"), std::string::npos) << progress_;
}

TEST_F(ReleasePackerTest, AChangedTableChangesOnlyItsPackageAndTheVersionGrows) {
    // The first release must be packed before the table changes, as its file names are the ones
    // compared below.
    std::map<std::string, std::string> first = FilesByPackage(PackAndVerify());
    WriteFile(temp_.content() / "tables/Global.json", R"({"dataList":[{"fail_timer":8}]})");
    ReleaseCatalog second = PackAndVerify();
    // Without a version given, the packer takes the next one above the release folder's, here 1 +
    // 1.
    EXPECT_EQ(second.version, 2);
    std::map<std::string, std::string> files = FilesByPackage(second);
    // A package's file name follows its contents, so the changed table gets a new name while the
    // untouched packages keep theirs.
    EXPECT_NE(files["tables"], first["tables"]);
    EXPECT_EQ(files["scenes"], first["scenes"]);
    EXPECT_EQ(files["templates"], first["templates"]);
    // The first release's tables stay for devices still fetching it.
    EXPECT_TRUE(fs::exists(temp_.release() / first["tables"]));
    // A version given outright may leave a gap, here from 2 to 7, as long as it is higher.
    EXPECT_EQ(PackAndVerify(7).version, 7);

    std::string error;
    std::ostringstream progress;
    // The same version is refused as well as a lower one, since a release must be strictly newer
    // than the one in the folder.
    for (int64_t stale : {7, 6}) {
        EXPECT_FALSE(ReleasePacker(key_, progress)
                         .Pack(temp_.content().string(), temp_.release().string(), stale, error));
        EXPECT_NE(error.find("holds release 7"), std::string::npos) << error;
    }
}

TEST_F(ReleasePackerTest, RefusesContentItCannotPublishAndLeavesTheReleaseAsItWas) {
    PackAndVerify();
    // Taken after a good release, so the comparison in the loop shows that a refused pack leaves
    // the published catalogue byte for byte the same.
    std::string catalogBefore = ReadFile(temp_.release() / "catalog.json");
    struct Case {
        const char* what;
        std::string catalog;
        const char* error;
    };
    const Case cases[] = {
        {"a colon in a name", R"({"assets":[{"key":"A","type":"text","file":"tables/A:B.json"}]})",
         "would be refused"},
        {"a missing file", R"({"assets":[{"key":"A","type":"text","file":"tables/None.json"}]})",
         "cannot read"},
        {"no catalogue", "", "cannot read"},
    };
    // The file does exist, so the first case is refused for its name and not because it cannot be
    // read.
    WriteFile(temp_.content() / "tables/A:B.json", "{}");
    for (const Case& c : cases) {
        // The case without catalogue text removes the file instead of writing one.
        if (c.catalog.empty())
            fs::remove(temp_.content() / "catalog.json");
        else
            WriteFile(temp_.content() / "catalog.json", c.catalog);
        std::string error;
        std::ostringstream progress;
        EXPECT_FALSE(ReleasePacker(key_, progress)
                         .Pack(temp_.content().string(), temp_.release().string(), 0, error))
            << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(ReadFile(temp_.release() / "catalog.json"), catalogBefore) << c.what;
    }
}

// Only files inside the content folder are published: a symbolic link (to a file or through
// a folder) could bring in anything of the packing machine, and devices refuse links too.
TEST_F(ReleasePackerTest, RefusesContentReachedThroughASymbolicLink) {
    // Beside the content folder but under the same temporary root, so the link leads out of the
    // content and still stays within the test's own files.
    const fs::path outside = temp_.root() / "outside";
    WriteFile(outside / "Global.json", R"({"secret": true})");
    struct Case {
        const char* what;
        std::function<void()> link;
    };
    const fs::path tables = temp_.content() / "tables";
    const Case cases[] = {
        {"a linked file",
         [&] {
             // A link cannot be created over an existing file, so the real one has to go first.
             fs::remove(tables / "Global.json");
             fs::create_symlink(outside / "Global.json", tables / "Global.json");
         }},
        {"a linked folder",
         [&] {
             // Gives the outside folder a second table beside Global.json, so that the refusal
             // comes from the link and not from a missing file.
             WriteFile(outside / "ConfigSkin.json", R"({"dataList":[{"id":1}]})");
             fs::remove_all(tables);
             fs::create_symlink(outside, tables);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders start afresh, so neither the previous link nor a catalogue carries over.
        // remove_all deletes a link itself and not what it points to.
        fs::remove_all(temp_.content());
        fs::remove_all(temp_.release());
        temp_.WriteContent();
        c.link();
        std::string error;
        std::ostringstream progress;
        EXPECT_FALSE(ReleasePacker(key_, progress)
                         .Pack(temp_.content().string(), temp_.release().string(), 0, error));
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        // The release folder was cleared above, so a catalogue found here could only come from the
        // refused pack.
        EXPECT_FALSE(fs::exists(temp_.release() / "catalog.json"));
    }
}

// The version follows the release folder's and the built content's (release.json), and the
// highest version there is leaves no higher one.
TEST_F(ReleasePackerTest, TheVersionIsAboveTheReleaseFolderAndTheBuiltContent) {
    WriteFile(temp_.content() / "release.json", R"({"version": 4})");
    // The release folder is still empty, so the built content's 4 alone decides, and 4 + 1 gives
    // 5.
    EXPECT_EQ(PackAndVerify().version, 5);
    std::string error;
    std::ostringstream progress;
    // Without the release folder's 5, only the built content can refuse version 4, which the
    // message confirms.
    fs::remove_all(temp_.release());
    EXPECT_FALSE(ReleasePacker(key_, progress)
                     .Pack(temp_.content().string(), temp_.release().string(), 4, error));
    EXPECT_NE(error.find("the built content is release 4"), std::string::npos) << error;

    // With release.json gone, the catalogue written next is the only source of a version.
    fs::remove(temp_.content() / "release.json");
    // This is the largest int64_t value. Adding 1 would overflow, so the packer has to refuse
    // rather than count on.
    const std::string highest = R"({"format": 1, "version": 9223372036854775807, "packages": []})";
    WriteFile(temp_.release() / "catalog.json", highest);
    EXPECT_FALSE(ReleasePacker(key_, progress)
                     .Pack(temp_.content().string(), temp_.release().string(), 0, error));
    EXPECT_NE(error.find("holds release 9223372036854775807; there is no higher version"),
              std::string::npos)
        << error;
    EXPECT_EQ(ReadFile(temp_.release() / "catalog.json"), highest);
}

}  // namespace
