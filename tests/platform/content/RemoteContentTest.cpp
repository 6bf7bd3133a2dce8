// The device's side of content releases against real servers on 127.0.0.1: releases packed
// in the test with its own key, served by ContentServer (or by a server that drops
// connections), and fetched, verified and served by RemoteContent through the engine.

#include "platform/content/RemoteContent.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "ContentServer.h"
#include "ReleaseFixture.h"
#include "ReleasePacker.h"
#include "SigningKey.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "support/DroppingServer.h"

namespace fs = std::filesystem;
using nk::ContentStatus;
using nk::RemoteContent;

namespace {

const std::string kBuiltGlobal = R"({"dataList":[{"fail_timer":5}]})";

// The start of a text, enough to tell the releases' tables apart in a failure message.
std::string Head(const std::string& text) {
    return text.substr(0, 32);
}

// A Global table big enough that a download can be cut off several times.
std::string GlobalOfRelease(int version) {
    return R"({"dataList":[{"fail_timer":)" + std::to_string(version) + R"(,"pad":")" +
           std::string(20000, 'a' + version % 26) + R"("}]})";
}

class RemoteContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_.WriteContent();
        nk::AssetSystem::SetContentDir(temp_.content().string() + "/");
        engine_ = std::make_unique<nk::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        nk::AssetSystem::SetContentDir("");
    }

    // Packs the built content with `global` as its Global table into `release` (default:
    // the fixture's release folder), signed with `key` (default: the test's key).
    void Pack(int64_t version, const std::string& global, const fs::path& release = {},
              const nk::tools::SigningKey* key = nullptr) {
        fs::path content = temp_.root() / ("content-" + std::to_string(version));
        fs::remove_all(content);
        fs::copy(temp_.content(), content, fs::copy_options::recursive);
        nktest::WriteFile(content / "tables" / "Global.json", global);
        std::ostringstream progress;
        nk::tools::ReleasePacker packer(key ? *key : key_, progress);
        std::string error;
        ASSERT_TRUE(packer.Pack(content.string(),
                                (release.empty() ? temp_.release() : release).string(), version,
                                error))
            << error;
    }

    // A device start: a new engine (the systems of the last one are gone) on the same cache.
    RemoteContent& Start(const std::string& url, uint64_t keepFree = 0, uint64_t pieceBytes = 0) {
        engine_.reset();
        engine_ = std::make_unique<nk::Engine>();
        RemoteContent& remote = engine_->Use<RemoteContent>();
        bool done = false;
        nk::RemoteContentOptions options{url, key_.PublicHex(), temp_.root() / "cache", keepFree,
                                         pieceBytes};
        remote.Initialise(options, [&](ContentStatus s) {
            EXPECT_EQ(s, ContentStatus::Succeeded);
            done = true;
        });
        EXPECT_FALSE(done);  // never inside the call
        Pump([&] { return done; });
        return remote;
    }

    void Pump(const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "timed out";
            engine_->Frame(1.0f / 60);
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::pair<ContentStatus, std::vector<std::string>> Check(RemoteContent& remote) {
        std::optional<std::pair<ContentStatus, std::vector<std::string>>> out;
        remote.CheckForCatalogUpdates(
            [&](ContentStatus s, const std::vector<std::string>& changed) {
                out = {s, changed};
            });
        Pump([&] { return out.has_value(); });
        return *out;
    }

    // The keys of every catalogue updated, in locator order, as the update routine lists them.
    std::vector<std::string> Update(RemoteContent& remote, const std::vector<std::string>& names) {
        std::vector<std::string> keys;
        bool done = false;
        remote.UpdateCatalogs(names,
                              [&](ContentStatus s, const std::vector<nk::ContentLocator>& found) {
                                  EXPECT_EQ(s, ContentStatus::Succeeded);
                                  EXPECT_EQ(found.size(), names.size());
                                  for (const nk::ContentLocator& l : found)
                                      keys.insert(keys.end(), l.keys.begin(), l.keys.end());
                                  done = true;
                              });
        Pump([&] { return done; });
        return keys;
    }

    int64_t Size(RemoteContent& remote, const std::vector<std::string>& keys) {
        int64_t bytes = -1;
        remote.GetDownloadSize(keys, [&](ContentStatus s, int64_t b) {
            EXPECT_EQ(s, ContentStatus::Succeeded);
            bytes = b;
        });
        Pump([&] { return bytes >= 0; });
        return bytes;
    }

    // The download's status; `seen` gets the progress of every frame.
    ContentStatus Download(RemoteContent& remote, const std::vector<std::string>& keys,
                           std::vector<nk::DownloadProgress>* seen = nullptr) {
        std::optional<ContentStatus> status;
        remote.DownloadDependencies(keys, [&](ContentStatus s) { status = s; });
        Pump([&] { return status.has_value(); },
             [&] {
                 if (seen && !status) seen->push_back(remote.downloadProgress());
             });
        return *status;
    }

    std::string Load(RemoteContent& remote, const std::string& key) {
        std::optional<std::string> text;
        remote.LoadText(key, [&](ContentStatus s, const std::string& bytes) {
            EXPECT_EQ(s, ContentStatus::Succeeded) << key;
            text = bytes;
        });
        Pump([&] { return text.has_value(); });
        return *text;
    }

    // Takes whatever release the server at `url` offers, all of it.
    ContentStatus UpdateAll(RemoteContent& remote) {
        auto [status, changed] = Check(remote);
        if (status != ContentStatus::Succeeded) return status;
        return Download(remote, Update(remote, changed));
    }

    nk::ReleaseCatalog Served(const fs::path& release = {}) const {
        std::string error;
        return *nk::ReleaseCatalog::Parse(
            nktest::ReadFile((release.empty() ? temp_.release() : release) / "catalog.json"),
            error);
    }

    // Where the device's cache keeps a package: under its hash.
    fs::path Cached(const nk::ReleasePackage& package) const {
        return temp_.root() / "cache" / "packages" / (package.sha256 + ".pak");
    }

    int64_t PackageBytes() const {
        std::string error;
        std::optional<nk::ReleaseCatalog> catalog =
            nk::ReleaseCatalog::Parse(nktest::ReadFile(temp_.release() / "catalog.json"), error);
        int64_t bytes = 0;
        for (const nk::ReleasePackage& package : catalog->packages) bytes += package.size;
        return bytes;
    }

    std::string Url(int port) const { return "http://127.0.0.1:" + std::to_string(port); }

    nktest::ReleaseFixture temp_{"remote_content"};
    nk::tools::SigningKey key_ = nk::tools::SigningKey::Generate();
    std::unique_ptr<nk::Engine> engine_;
};

TEST_F(RemoteContentTest, ANewReleaseIsFetchedWithProgressAndServedUntilANewerOneComes) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);

    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(Load(remote, "Global"), kBuiltGlobal);
    auto [status, changed] = Check(remote);
    EXPECT_EQ(status, ContentStatus::Succeeded);
    ASSERT_EQ(changed, std::vector<std::string>{Url(port) + "/catalog.json"});
    std::vector<std::string> keys = Update(remote, changed);
    EXPECT_EQ(keys, (std::vector<std::string>{"LoginScene", "ConfigSkin", "Global", "LoginPanel"}));
    // Until its packages are in, the device keeps what it had.
    EXPECT_EQ(Load(remote, "Global"), kBuiltGlobal);

    const int64_t total = PackageBytes();
    EXPECT_EQ(Size(remote, keys), total);
    EXPECT_EQ(Size(remote, {"NoSuchKey"}), 0);
    std::vector<nk::DownloadProgress> seen;
    EXPECT_EQ(Download(remote, keys, &seen), ContentStatus::Succeeded);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().downloaded, 0);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].total, total);
        if (i > 0) {
            EXPECT_GE(seen[i].downloaded, seen[i - 1].downloaded);
        }
    }
    EXPECT_LE(seen.back().downloaded, total);
    EXPECT_EQ(remote.servedVersion(), 1);
    EXPECT_EQ(Load(remote, "Global"), GlobalOfRelease(1));
    EXPECT_EQ(Load(remote, "ConfigSkin"),
              nktest::ReadFile(temp_.content() / "tables/ConfigSkin.json"));
    EXPECT_EQ(Size(remote, keys), 0);

    // The next start serves the cached release and finds nothing new.
    RemoteContent& restarted = Start(Url(port));
    EXPECT_EQ(restarted.servedVersion(), 1);
    EXPECT_EQ(Load(restarted, "Global"), GlobalOfRelease(1));
    EXPECT_EQ(Check(restarted).second, std::vector<std::string>{});

    // A release whose packages are all cached already is an update with nothing to fetch.
    Pack(2, GlobalOfRelease(1));
    auto [again, newer] = Check(restarted);
    ASSERT_EQ(newer.size(), 1u);
    keys = Update(restarted, newer);
    EXPECT_EQ(Size(restarted, keys), 0);
    EXPECT_EQ(restarted.servedVersion(), 2);
    server.Stop();
}

// The game's own loads (tables, templates) go through the AssetSystem, not LoadText: they
// must read the served release too, including an asset read (and cached) before it came in.
TEST_F(RemoteContentTest, AssetSystemLoadsReadTheServedRelease) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    auto global = [this] {
        std::shared_ptr<const nk::TextAsset> text =
            engine_->Use<nk::AssetSystem>().LoadNow<nk::TextAsset>("Global");
        return text ? text->text : std::string("(none)");
    };

    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(global(), kBuiltGlobal);
    ASSERT_EQ(UpdateAll(remote), ContentStatus::Succeeded);
    EXPECT_EQ(global(), GlobalOfRelease(1));
    Start(Url(port));
    EXPECT_EQ(global(), GlobalOfRelease(1)) << "served from the cache at the next start";
    server.Stop();
}

// Nothing that fails verification is used, and none of it displaces the release the device
// already serves.
TEST_F(RemoteContentTest, RefusedReleasesLeaveTheCachedOneServed) {
    nk::tools::SigningKey otherKey = nk::tools::SigningKey::Generate();
    struct Case {
        const char* name;
        std::function<void()> spoil;  // turns the packed release 2 into what the server offers
        bool checkFails;              // else the download does
    };
    fs::path release = temp_.release();
    const Case cases[] = {
        {"a package byte changed",
         [&] {
             for (const fs::directory_entry& file : fs::directory_iterator(release / "packages"))
                 if (file.path().filename().string().rfind("tables-", 0) == 0) {
                     std::string bytes = nktest::ReadFile(file.path());
                     if (bytes.find("\"fail_timer\":2") == std::string::npos) continue;
                     bytes[bytes.size() / 2] ^= 0x01;
                     nktest::WriteFile(file.path(), bytes);
                 }
         },
         false},
        {"the catalogue edited",
         [&] {
             std::string text = nktest::ReadFile(release / "catalog.json");
             text.replace(text.find("\"version\": 2"), 12, "\"version\": 9");
             nktest::WriteFile(release / "catalog.json", text);
         },
         true},
        {"signed by another key",
         [&] {
             nktest::WriteFile(release / "catalog.json.sig",
                               otherKey.Sign(nktest::ReadFile(release / "catalog.json")));
         },
         true},
        {"the signature cut short",
         [&] {
             std::string signature = nktest::ReadFile(release / "catalog.json.sig");
             nktest::WriteFile(release / "catalog.json.sig", signature.substr(0, 40));
         },
         true},
        {"the signature missing", [&] { fs::remove(release / "catalog.json.sig"); }, true},
    };
    nk::tools::ContentServer server(release.string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(release);
        fs::remove_all(temp_.root() / "cache");
        Pack(1, GlobalOfRelease(1));
        RemoteContent& remote = Start(Url(port));
        ASSERT_EQ(UpdateAll(remote), ContentStatus::Succeeded);
        ASSERT_EQ(remote.servedVersion(), 1);

        Pack(2, GlobalOfRelease(2));
        ASSERT_NE(nktest::ReadFile(release / "catalog.json").find("\"version\": 2"),
                  std::string::npos);
        c.spoil();
        auto [status, changed] = Check(remote);
        if (c.checkFails) {
            EXPECT_EQ(status, ContentStatus::Failed);
            EXPECT_TRUE(changed.empty());
        } else {
            ASSERT_EQ(status, ContentStatus::Succeeded);
            EXPECT_EQ(Download(remote, Update(remote, changed)), ContentStatus::Failed);
        }
        EXPECT_EQ(remote.servedVersion(), 1);
        EXPECT_EQ(Load(remote, "Global"), GlobalOfRelease(1));
        EXPECT_EQ(Load(Start(Url(port)), "Global"), GlobalOfRelease(1));
        for (const fs::directory_entry& file :
             fs::recursive_directory_iterator(temp_.root() / "cache"))
            EXPECT_NE(file.path().extension(), ".part") << file.path();
    }
    server.Stop();
}

// A release server offering an older release than the device's (an old one served again,
// signature and all) has no update: the device never goes back. The same release is one
// only when the cache has lost one of its packages.
TEST_F(RemoteContentTest, AnOlderOrEqualReleaseIsNoUpdateUnlessThePackagesAreGone) {
    fs::path old = temp_.root() / "old-release";
    Pack(1, GlobalOfRelease(1), old);
    Pack(2, GlobalOfRelease(2));
    nk::tools::ContentServer current(temp_.release().string());
    nk::tools::ContentServer replay(old.string());
    int currentPort = current.Start(0);
    int replayPort = replay.Start(0);
    ASSERT_GT(currentPort, 0);
    ASSERT_GT(replayPort, 0);

    ASSERT_EQ(UpdateAll(Start(Url(currentPort))), ContentStatus::Succeeded);
    for (int port : {currentPort, replayPort}) {
        RemoteContent& remote = Start(Url(port));
        auto [status, changed] = Check(remote);
        EXPECT_EQ(status, ContentStatus::Succeeded);
        EXPECT_TRUE(changed.empty()) << port;
        EXPECT_EQ(remote.servedVersion(), 2);
        EXPECT_EQ(Load(remote, "Global"), GlobalOfRelease(2));
    }

    ASSERT_TRUE(fs::remove(Cached(Served().packages.at(1))));
    RemoteContent& remote = Start(Url(currentPort));
    EXPECT_EQ(Load(remote, "Global"), kBuiltGlobal);
    auto [status, changed] = Check(remote);
    ASSERT_EQ(changed.size(), 1u);
    std::vector<std::string> keys = Update(remote, changed);
    EXPECT_GT(Size(remote, keys), 20000);
    EXPECT_EQ(Download(remote, keys), ContentStatus::Succeeded);
    EXPECT_EQ(Load(remote, "Global"), GlobalOfRelease(2));
}

// Downloads survive connections that drop: they go on from the bytes on hand, start over
// when the server ignores the range or the pieced-together file is wrong, and end with a
// failure when nothing comes through.
TEST_F(RemoteContentTest, ADroppedDownloadResumes) {
    Pack(1, GlobalOfRelease(1));
    nktest::DroppingServer server([&](const std::string& path) -> std::optional<std::string> {
        fs::path file = temp_.release() / path.substr(1);
        if (!fs::is_regular_file(file)) return std::nullopt;
        return nktest::ReadFile(file);
    });
    std::string error;
    nk::ReleaseCatalog catalog =
        *nk::ReleaseCatalog::Parse(nktest::ReadFile(temp_.release() / "catalog.json"), error);
    const nk::ReleasePackage& tables = catalog.packages.at(1);
    ASSERT_EQ(tables.name, "tables");
    ASSERT_GT(tables.size, 20000u);
    ASSERT_LT(catalog.packages.at(0).size, 8000u);  // the scenes: never cut off below

    struct Case {
        const char* name;
        uint64_t dropAfter;
        int drops;  // answers cut off before they arrive whole
        bool honourRanges;
        std::string stalePartial;  // left in the cache by an earlier run
        ContentStatus expected;
        size_t package;                     // whose requests are looked at
        std::vector<std::string> requests;  // the ranges they asked for, in order
    };
    const Case cases[] = {
        {"ranges honoured",
         8000,
         1000,
         true,
         "",
         ContentStatus::Succeeded,
         1,
         {"-", "8000-", "16000-"}},
        {"ranges ignored", 8000, 1, false, "", ContentStatus::Succeeded, 1, {"-", "8000-"}},
        {"a stale partial file",
         UINT64_MAX,
         0,
         true,
         std::string(5000, 'z'),
         ContentStatus::Succeeded,
         1,
         {"5000-", "-"}},
        {"nothing comes through", 0, 1000, true, "", ContentStatus::Failed, 0, {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp_.root() / "cache");
        if (!c.stalePartial.empty())
            nktest::WriteFile(Cached(tables).string() + ".part", c.stalePartial);
        RemoteContent& remote = Start(server.url());
        auto [status, changed] = Check(remote);
        ASSERT_EQ(status, ContentStatus::Succeeded);
        std::vector<std::string> keys = Update(remote, changed);
        server.DropAfter(c.dropAfter, c.drops);
        server.HonourRanges(c.honourRanges);
        size_t before = server.requests().size();
        EXPECT_EQ(Download(remote, keys), c.expected);
        server.DropAfter(UINT64_MAX, 0);

        const std::string path = "/" + catalog.packages.at(c.package).file + " ";
        std::vector<std::string> ranges;
        std::vector<std::string> requests = server.requests();
        for (size_t i = before; i < requests.size(); ++i)
            if (requests[i].rfind(path, 0) == 0) ranges.push_back(requests[i].substr(path.size()));
        EXPECT_EQ(ranges, c.requests);
        EXPECT_EQ(Load(remote, "Global"),
                  c.expected == ContentStatus::Succeeded ? GlobalOfRelease(1) : kBuiltGlobal);
    }
}

// In pieces (as a page downloads, whose browser hands back nothing of a cut-off answer) each
// range is asked for once the one before it is written, the last open-ended, and a package
// no bigger than a piece comes whole.
TEST_F(RemoteContentTest, ADownloadInPiecesAsksForEachRangeInTurn) {
    Pack(1, GlobalOfRelease(1));
    nktest::DroppingServer server([&](const std::string& path) -> std::optional<std::string> {
        fs::path file = temp_.release() / path.substr(1);
        if (!fs::is_regular_file(file)) return std::nullopt;
        return nktest::ReadFile(file);
    });
    const nk::ReleaseCatalog catalog = Served();
    const nk::ReleasePackage& scenes = catalog.packages.at(0);
    const nk::ReleasePackage& tables = catalog.packages.at(1);
    ASSERT_EQ(tables.name, "tables");
    ASSERT_GT(tables.size, 16000u);
    ASSERT_LE(scenes.size, 8000u);
    std::vector<std::string> pieces;
    uint64_t from = 0;
    for (; tables.size - from > 8000; from += 8000)
        pieces.push_back(std::to_string(from) + "-" + std::to_string(from + 7999));
    pieces.push_back(std::to_string(from) + "-");

    RemoteContent& remote = Start(server.url(), 0, 8000);
    auto [status, changed] = Check(remote);
    ASSERT_EQ(status, ContentStatus::Succeeded);
    EXPECT_EQ(Download(remote, Update(remote, changed)), ContentStatus::Succeeded);
    const auto asked = [&](const nk::ReleasePackage& package) {
        const std::string path = "/" + package.file + " ";
        std::vector<std::string> ranges;
        for (const std::string& request : server.requests())
            if (request.rfind(path, 0) == 0) ranges.push_back(request.substr(path.size()));
        return ranges;
    };
    EXPECT_EQ(asked(tables), pieces);
    EXPECT_EQ(asked(scenes), std::vector<std::string>{"-"});
    EXPECT_EQ(Load(remote, "Global"), GlobalOfRelease(1));
}

// Names come from the network; a link planted in the cache must not carry a write out of it.
TEST_F(RemoteContentTest, ALinkInTheCacheIsNotFollowed) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    std::string error;
    nk::ReleaseCatalog catalog =
        *nk::ReleaseCatalog::Parse(nktest::ReadFile(temp_.release() / "catalog.json"), error);
    fs::path outside = temp_.root() / "outside.txt";
    nktest::WriteFile(outside, "keep");
    fs::path partial = Cached(catalog.packages.at(0)).string() + ".part";
    fs::create_directories(partial.parent_path());
    fs::create_symlink(outside, partial);

    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(UpdateAll(remote), ContentStatus::Failed);
    EXPECT_EQ(nktest::ReadFile(outside), "keep");
    EXPECT_EQ(remote.servedVersion(), 0);
    server.Stop();
}

// A release may give new bytes a file name an earlier one used. The cache keeps packages by
// hash, so the copy the device serves is never overwritten by a download of another release,
// even one that fails halfway.
TEST_F(RemoteContentTest, ANameReusedWithOtherBytesLeavesTheServedReleaseWhole) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    ASSERT_EQ(UpdateAll(Start(Url(port))), ContentStatus::Succeeded);

    // Release 2: new tables under release 1's tables file name, then a package that is gone.
    const fs::path other = temp_.root() / "release-2";
    Pack(2, GlobalOfRelease(2), other);
    nk::ReleaseCatalog first = Served(), second = Served(other);
    nk::ReleaseCatalog reuse = second;
    reuse.packages = {second.packages.at(1), first.packages.at(2)};
    reuse.packages[0].file = first.packages.at(1).file;
    reuse.packages[1].file = "packages/templates-gone.pak";
    reuse.packages[1].sha256 = std::string(64, 'e');
    nktest::WriteFile(temp_.release() / reuse.packages[0].file,
                      nktest::ReadFile(other / second.packages.at(1).file));
    const std::string text = reuse.ToJson();
    nktest::WriteFile(temp_.release() / "catalog.json", text);
    nktest::WriteFile(temp_.release() / "catalog.json.sig", key_.Sign(text));

    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(UpdateAll(remote), ContentStatus::Failed);
    EXPECT_EQ(remote.servedVersion(), 1);
    EXPECT_EQ(Head(Load(remote, "Global")), Head(GlobalOfRelease(1)));
    RemoteContent& restarted = Start(Url(port));
    EXPECT_EQ(restarted.servedVersion(), 1);
    EXPECT_EQ(Head(Load(restarted, "Global")), Head(GlobalOfRelease(1)));
    server.Stop();
}

// The cached packages are hashed at every start: one whose bytes changed on disk (same size)
// leaves its release unserved, rather than served with the built copy of some assets, and the
// next check fetches that package again.
TEST_F(RemoteContentTest, ACachedPackageThatChangedOnDiskIsFetchedAgain) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    ASSERT_EQ(UpdateAll(Start(Url(port))), ContentStatus::Succeeded);
    const nk::ReleasePackage tables = Served().packages.at(1);
    std::string bytes = nktest::ReadFile(Cached(tables));
    bytes[bytes.size() / 2] ^= 0x01;
    nktest::WriteFile(Cached(tables), bytes);

    nk::LogCapture log;
    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(remote.servedVersion(), 0);
    EXPECT_EQ(Head(Load(remote, "Global")), Head(kBuiltGlobal));
    EXPECT_EQ(Load(remote, "ConfigSkin"),
              nktest::ReadFile(temp_.content() / "tables/ConfigSkin.json"));
    for (const nk::LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.text.find(": ;"), std::string::npos) << "a reason is given: " << line.text;
    EXPECT_TRUE(log.Contains("release 1 in the cache")) << "the spoilt release is reported";

    auto [status, changed] = Check(remote);
    ASSERT_EQ(changed.size(), 1u);
    std::vector<std::string> keys = Update(remote, changed);
    EXPECT_EQ(Size(remote, keys), static_cast<int64_t>(tables.size));
    EXPECT_EQ(Download(remote, keys), ContentStatus::Succeeded);
    EXPECT_EQ(remote.servedVersion(), 1);
    EXPECT_EQ(Head(Load(remote, "Global")), Head(GlobalOfRelease(1)));
    server.Stop();
}

// The cache holds what the served release needs and nothing else: superseded packages and
// the temporary files of a store that was cut off go once a newer release is served, and at
// the next start.
TEST_F(RemoteContentTest, WhatNoReleaseNeedsIsRemovedFromTheCache) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    const fs::path cache = temp_.root() / "cache";
    auto files = [&] {
        std::set<std::string> names;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(cache))
            if (!file.is_directory()) names.insert(fs::relative(file.path(), cache).string());
        return names;
    };
    auto expected = [&] {
        std::set<std::string> names = {"release.signed"};
        for (const nk::ReleasePackage& package : Served().packages)
            names.insert(fs::relative(Cached(package), cache).string());
        return names;
    };
    ASSERT_EQ(UpdateAll(Start(Url(port))), ContentStatus::Succeeded);
    EXPECT_EQ(files(), expected());

    nktest::WriteFile(cache / "release.signed.tmp4242", "cut off");
    Pack(2, GlobalOfRelease(2));
    ASSERT_EQ(UpdateAll(Start(Url(port))), ContentStatus::Succeeded);
    EXPECT_EQ(files(), expected()) << "release 1's tables and the temporary file are gone";

    nktest::WriteFile(cache / "release.signed.tmp77", "cut off");
    nktest::WriteFile(cache / "packages" / "stray.pak", "stray");
    nktest::WriteFile(cache / "packages" / "resume.pak.part", "partial");
    EXPECT_EQ(Start(Url(port)).servedVersion(), 2);
    std::set<std::string> kept = expected();
    kept.insert("packages/resume.pak.part");  // a download to resume is kept at a start
    EXPECT_EQ(files(), kept);
    server.Stop();
}

// A cache of the earlier layout (packages under their release's file names) is taken over.
TEST_F(RemoteContentTest, ACacheOfTheEarlierLayoutIsServedAndMovedToTheHashNames) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    ASSERT_EQ(UpdateAll(Start(Url(port))), ContentStatus::Succeeded);
    const fs::path cache = temp_.root() / "cache";
    for (const nk::ReleasePackage& package : Served().packages)
        fs::rename(Cached(package), cache / package.file);

    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(remote.servedVersion(), 1);
    EXPECT_EQ(Head(Load(remote, "Global")), Head(GlobalOfRelease(1)));
    EXPECT_TRUE(Check(remote).second.empty());
    for (const nk::ReleasePackage& package : Served().packages) {
        EXPECT_TRUE(fs::exists(Cached(package))) << package.name;
        EXPECT_FALSE(fs::exists(cache / package.file)) << package.name;
    }
    server.Stop();
}

// A release that cannot be stored is not served and the download does not report success.
TEST_F(RemoteContentTest, AReleaseThatCannotBeStoredIsAFailure) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    // Nothing can be renamed over a folder that holds a file.
    nktest::WriteFile(temp_.root() / "cache" / "release.signed" / "in-the-way", "x");
    RemoteContent& remote = Start(Url(port));
    EXPECT_EQ(UpdateAll(remote), ContentStatus::Failed);
    EXPECT_EQ(remote.servedVersion(), 0);
    EXPECT_EQ(Head(Load(remote, "Global")), Head(kBuiltGlobal));
    server.Stop();
}

// The player's saves need the disk more than a download: a write that fails mid-download
// (here the file size limit, as a full disk would) leaves no partial file behind, and a
// download that would not leave the room asked for is not started.
TEST_F(RemoteContentTest, ADiskTooFullForTheDownloadKeepsNoPartialFiles) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    auto partials = [&] {
        std::vector<fs::path> found;
        for (const fs::directory_entry& file :
             fs::recursive_directory_iterator(temp_.root() / "cache"))
            if (file.path().extension() == ".part") found.push_back(file.path());
        return found;
    };

    RemoteContent& remote = Start(Url(port));
    auto [status, changed] = Check(remote);
    std::vector<std::string> keys = Update(remote, changed);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 10000;  // below the tables package
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ContentStatus filled = Download(remote, keys);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(filled, ContentStatus::Failed);
    EXPECT_EQ(partials(), std::vector<fs::path>{});
    EXPECT_EQ(remote.servedVersion(), 0);

    const nk::ReleasePackage tables = Served().packages.at(1);
    nktest::WriteFile(Cached(tables).string() + ".part", "left by an earlier run");
    // Asks for more room than the disk has (with margin for what others free meanwhile).
    RemoteContent& full = Start(Url(port), 2 * fs::space(temp_.root()).available + (1ull << 30));
    std::tie(status, changed) = Check(full);
    EXPECT_EQ(Download(full, Update(full, changed)), ContentStatus::Failed);
    EXPECT_EQ(partials(), std::vector<fs::path>{});
    EXPECT_EQ(full.servedVersion(), 0);
    server.Stop();
}

// A release older than the one the built content is (release.json) is refused on a fresh
// install too.
TEST_F(RemoteContentTest, NoReleaseAtOrBelowTheBuiltContentsIsTaken) {
    Pack(3, GlobalOfRelease(3));
    nktest::WriteFile(temp_.content() / "release.json", R"({"version": 3})");
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    RemoteContent& remote = Start(Url(port));
    auto [status, changed] = Check(remote);
    EXPECT_EQ(status, ContentStatus::Succeeded);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(Head(Load(remote, "Global")), Head(kBuiltGlobal));

    Pack(4, GlobalOfRelease(4));
    ASSERT_EQ(UpdateAll(remote), ContentStatus::Succeeded);
    EXPECT_EQ(remote.servedVersion(), 4);

    // A game update whose built content is newer drops the cached release.
    nktest::WriteFile(temp_.content() / "release.json", R"({"version": 5})");
    RemoteContent& updated = Start(Url(port));
    EXPECT_EQ(updated.servedVersion(), 0);
    EXPECT_EQ(Head(Load(updated, "Global")), Head(kBuiltGlobal));
    EXPECT_TRUE(Check(updated).second.empty());
    server.Stop();
}

// Once the game plays on, a download that completes is kept for the next start: a release
// swapped in mid-play would mix its assets with those already loaded.
TEST_F(RemoteContentTest, ADownloadThatCompletesAfterStartUpIsServedAtTheNextStart) {
    Pack(1, GlobalOfRelease(1));
    nk::tools::ContentServer server(temp_.release().string());
    int port = server.Start(0);
    ASSERT_GT(port, 0);
    RemoteContent& remote = Start(Url(port));
    auto [status, changed] = Check(remote);
    std::vector<std::string> keys = Update(remote, changed);
    remote.KeepForNextStart();
    EXPECT_EQ(Download(remote, keys), ContentStatus::Succeeded);
    EXPECT_EQ(remote.servedVersion(), 0);
    EXPECT_EQ(Head(Load(remote, "Global")), Head(kBuiltGlobal));
    RemoteContent& restarted = Start(Url(port));
    EXPECT_EQ(restarted.servedVersion(), 1);
    EXPECT_EQ(Head(Load(restarted, "Global")), Head(GlobalOfRelease(1)));
    server.Stop();
}

}  // namespace
