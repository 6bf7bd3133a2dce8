/*
 * Runs a real content server on loopback and checks what an HTTP client gets back: status codes,
 * headers and exact bytes. The shared fixture writes a package, a catalog and a link leading out
 * of the release folder, then starts a server there on a free port. Most tests talk to that server
 * through a fresh client. Those that need another origin, address or second folder start a further
 * server over the same release folder, on its own port.
 */
#include "ContentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "ReleaseFixture.h"
#include "support/LoopbackPeers.h"

namespace fs = std::filesystem;
using nktest::WriteFile;

namespace {

// GoogleTest builds a new fixture for each test, so a test that rewrites the package or adds files
// does so with a server of its own.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        package_.resize(70000);
        // Seven shares no factor with 256, so the pattern repeats only every 256 bytes and a body
        // cut at the wrong offset shows up. Byte 40000 is 195 where byte 0 is 3, so a resume that
        // wrongly restarted the file would not compare equal.
        for (size_t i = 0; i < package_.size(); ++i) package_[i] = static_cast<char>(i * 7 + 3);
        WriteFile(temp_.release() / "packages/tables-0.pak", package_);
        WriteFile(temp_.release() / "catalog.json", R"({"format":1})");
        WriteFile(temp_.root() / "secret.key", "secret");
        // The link's own path lies inside the served folder while its target does not, so a check
        // of the path's text alone would let it through.
        fs::create_symlink(temp_.root() / "secret.key", temp_.release() / "linked.key");
        port_ = server_.Start(0);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a port
        // that was never opened.
        ASSERT_GT(port_, 0);
    }

    httplib::Client Client() const { return httplib::Client("127.0.0.1", port_); }

    // Declared before server_, whose initializer asks it for the release folder. Members are
    // destroyed in reverse order, so the server goes before the fixture that holds its files.
    nktest::ReleaseFixture temp_{"content_server"};
    nk::tools::ContentServer server_{temp_.release().string()};
    // The bytes written to the package file, kept in memory as the expected answer for whole and
    // partial downloads.
    std::string package_;
    int port_ = -1;
};

TEST_F(ContentServerTest, ServesWholeFilesAndByteRangesSoADroppedDownloadResumes) {
    httplib::Client client = Client();
    httplib::Result whole = client.Get("/packages/tables-0.pak");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, package_);
    EXPECT_EQ(whole->get_header_value("Accept-Ranges"), "bytes");
    httplib::Result catalog = client.Get("/catalog.json");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->body, R"({"format":1})");
    EXPECT_EQ(catalog->get_header_value("Content-Type"), "application/json");

    // A download cut off after 40000 bytes asks for the rest.
    std::string resumed = package_.substr(0, 40000);
    // An open-ended range runs to the last byte. Positions count from 0, so 40000 to 69999 is the
    // missing 30000 bytes, and the total after the slash stays 70000.
    httplib::Result rest = client.Get("/packages/tables-0.pak", {{"Range", "bytes=40000-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->get_header_value("Content-Range"), "bytes 40000-69999/70000");
    resumed += rest->body;
    EXPECT_EQ(resumed, package_);

    // Both ends of a range are inclusive: 10-19 is ten bytes, not nine.
    httplib::Result middle = client.Get("/packages/tables-0.pak", {{"Range", "bytes=10-19"}});
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->status, 206);
    EXPECT_EQ(middle->body, package_.substr(10, 10));
    // The last valid position is 69999, so a range starting at 70000 lies wholly past the end and
    // gets 416 rather than an empty 206.
    httplib::Result past = client.Get("/packages/tables-0.pak", {{"Range", "bytes=70000-"}});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->status, 416);

    httplib::Result head = client.Head("/packages/tables-0.pak");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "70000");
    EXPECT_TRUE(head->body.empty());
}

// The page's offline worker asks again for files the browser already holds: a matching tag is
// answered 304 without the body, and a file changed in place (same size, same time) gets a new
// tag, so an old copy is never confirmed.
TEST_F(ContentServerTest, AnswersNotModifiedOnlyWhileTheFilesTagStillMatches) {
    httplib::Client client = Client();
    httplib::Result first = client.Get("/packages/tables-0.pak");
    ASSERT_TRUE(first);
    const std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(tag.front(), '"');
    EXPECT_NE(tag, client.Get("/catalog.json")->get_header_value("ETag"));
    // If-None-Match compares weakly, so a W/ prefix still matches, as does a tag anywhere in a
    // list, or a star. The last case drops the final character inside the quotes, so a server that
    // compared only the beginning of a tag would fail it.
    const std::vector<std::pair<std::string, int>> asked{
        {tag, 304}, {"W/" + tag, 304},  {"\"other\", " + tag, 304},
        {"*", 304}, {"\"other\"", 200}, {tag.substr(0, tag.size() - 2) + "\"", 200}};
    for (const auto& [ifNoneMatch, status] : asked) {
        httplib::Result answer =
            client.Get("/packages/tables-0.pak", {{"If-None-Match", ifNoneMatch}});
        ASSERT_TRUE(answer) << ifNoneMatch;
        EXPECT_EQ(answer->status, status) << ifNoneMatch;
        EXPECT_EQ(answer->body, status == 304 ? "" : package_) << ifNoneMatch;
        EXPECT_EQ(answer->get_header_value("ETag"), tag) << ifNoneMatch;
    }

    std::string changed = package_;
    // Flips one bit, leaving the size at 70000.
    changed[1234] ^= 1;
    const fs::path file = temp_.release() / "packages/tables-0.pak";
    const fs::file_time_type stamp = fs::last_write_time(file);
    WriteFile(file, changed);
    // Puts back the time read before the rewrite. Size and modification time are now as they were,
    // so a tag built from those two alone would still match and wrongly give 304.
    fs::last_write_time(file, stamp);
    httplib::Result again = client.Get("/packages/tables-0.pak", {{"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(again->body, changed);
    EXPECT_NE(again->get_header_value("ETag"), tag);
}

// A browser drops a stylesheet, a manifest or a wasm module sent with another type.
TEST_F(ContentServerTest, ServesTheWebBuildsFilesWithTheTypesABrowserNeeds) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"index.html", "text/html; charset=utf-8"},
        {"nightknife.js", "text/javascript"},
        {"nightknife.wasm", "application/wasm"},
        {"page.css", "text/css; charset=utf-8"},
        {"manifest.webmanifest", "application/manifest+json"},
        {"icon-192.png", "image/png"},
        {"nightknife.data", "application/octet-stream"}};
    // Every file holds the same single byte, so only its name can decide the type. They are
    // written after the server started, so it has to find files added while it runs.
    for (const auto& [name, type] : cases) WriteFile(temp_.release() / name, "x");
    httplib::Client client = Client();
    for (const auto& [name, type] : cases) {
        httplib::Result answer = client.Get("/" + name);
        ASSERT_TRUE(answer) << name;
        EXPECT_EQ(answer->get_header_value("Content-Type"), type) << name;
    }
}

// Devices that connect and go quiet are let go and never keep another's download waiting.
TEST_F(ContentServerTest, IdleConnectionsTimeOutAndNeverHoldADownloadBack) {
    const nktest::IdleClients idle(port_, 64);
    ASSERT_EQ(idle.connected(), 64);
    httplib::Client client = Client();
    client.set_read_timeout(5, 0);
    // The clock starts once the 64 idle clients are connected, so it times the download alone and
    // not their paced arrival.
    const auto begin = std::chrono::steady_clock::now();
    httplib::Result catalog = client.Get("/catalog.json");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    // One six-second deadline covers all 64 connections together. A connection counts only if its
    // first read gives the end of the stream, so a server that sent an error answer before closing
    // would fail here.
    EXPECT_EQ(idle.ClosedWithin(std::chrono::seconds(6)), 64);
}

// The web build fetches from a page of another origin: the browser's preflight learns that it
// may ask for byte ranges, and every answer names the allowed origin and lets the page read
// where a range falls.
TEST_F(ContentServerTest, PagesOfTheAllowedOriginMayFetchAndResumeDownloads) {
    for (const std::string origin : {"*", "http://192.168.1.20:8080"}) {
        SCOPED_TRACE(origin);
        nk::tools::ContentServer server(temp_.release().string(), origin);
        const int port = server.Start(0);
        ASSERT_GT(port, 0);
        httplib::Client client("127.0.0.1", port);
        // The page's origin is the same in both rounds. With a star configured the answer must be
        // a star, so the header carries the server's setting and not an echo of the request.
        const httplib::Headers fromPage = {{"Origin", "http://192.168.1.20:8080"}};
        httplib::Headers preflight = fromPage;
        preflight.emplace("Access-Control-Request-Method", "GET");
        preflight.emplace("Access-Control-Request-Headers", "range");
        httplib::Result allowed = client.Options("/packages/tables-0.pak", preflight);
        ASSERT_TRUE(allowed);
        EXPECT_EQ(allowed->status, 204);
        EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Methods"), "GET, HEAD");
        EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Headers"), "Range");
        EXPECT_EQ(allowed->get_header_value("Access-Control-Max-Age"), "7200");

        httplib::Headers ranged = fromPage;
        ranged.emplace("Range", "bytes=40000-");
        httplib::Result rest = client.Get("/packages/tables-0.pak", ranged);
        ASSERT_TRUE(rest);
        EXPECT_EQ(rest->status, 206);
        EXPECT_EQ(rest->body, package_.substr(40000));
        EXPECT_EQ(rest->get_header_value("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(rest->get_header_value("Access-Control-Expose-Headers"),
                  "Content-Range, Content-Length, Accept-Ranges");
        // Browsers reject an answer that names the allowed origin twice, and reading the value
        // alone would not reveal a duplicate.
        EXPECT_EQ(rest->get_header_value_count("Access-Control-Allow-Origin"), 1u);
        // A 404 needs the header too, or the page's script would see a bare network error instead
        // of the status.
        for (const char* path : {"/missing.pak", "/catalog.json"}) {
            httplib::Result head = client.Head(path, fromPage);
            ASSERT_TRUE(head) << path;
            EXPECT_EQ(head->get_header_value("Access-Control-Allow-Origin"), origin) << path;
        }
    }
}

// Another address than 127.0.0.1 (all of 127/8 is this machine's too) is where it listens.
TEST_F(ContentServerTest, ListensOnTheAddressItIsGiven) {
    nk::tools::ContentServer server(temp_.release().string());
    const int port = server.Start(0, "127.0.0.2");
    ASSERT_GT(port, 0);
    httplib::Result catalog = httplib::Client("127.0.0.2", port).Get("/catalog.json");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->body, R"({"format":1})");
}

TEST_F(ContentServerTest, AnswersNotFoundForEverythingThatIsNotAFileInsideTheFolder) {
    httplib::Client client = Client();
    // The paths cover folders, a missing file, plain and percent-encoded climbs, and the link. The
    // encoded ones turn into dots and slashes only after decoding, so a check on the raw text
    // would miss them. In the last, what follows the first slash is itself an absolute path, and
    // joining that to a folder with std::filesystem would discard the folder.
    for (const char* path :
         {"/", "/packages", "/missing.pak", "/../secret.key", "/packages/../../secret.key",
          "/%2e%2e/secret.key", "/packages/..%2f..%2fsecret.key", "/linked.key", "//etc/passwd"}) {
        httplib::Result result = client.Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    }
    httplib::Result head = client.Head("/../secret.key");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 404);
}

// A web build's folder with its host's settings from a folder of their own: the first folder
// wins, the second only fills in, and neither lets a path out.
TEST_F(ContentServerTest, ASecondFolderServesWhatTheFirstLacksAndNothingOutsideIt) {
    const fs::path page = temp_.root() / "page";
    WriteFile(page / "run-settings.json", R"({"NK_REPORT_URL":"x"})");
    // The same name as a file in the release folder but with other content, so the body shows
    // which folder answered.
    WriteFile(page / "catalog.json", "shadowed");
    fs::create_symlink(temp_.root() / "secret.key", page / "linked.key");
    nk::tools::ContentServer server(temp_.release().string(), "*", page.string());
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const std::pair<const char*, const char*> served[] = {
        {"/run-settings.json", R"({"NK_REPORT_URL":"x"})"}, {"/catalog.json", R"({"format":1})"}};
    for (const auto& [path, body] : served) {
        httplib::Result answer = client.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 200) << path;
        EXPECT_EQ(answer->body, body) << path;
    }
    // Both folders hold a linked.key that leads outside, so refusing it in the first must not end
    // in serving it from the second.
    for (const char* path : {"/../secret.key", "/linked.key"}) {
        httplib::Result answer = client.Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
    }
}

}  // namespace
