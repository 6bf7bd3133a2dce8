// The development servers' shared command line: where they listen (--host) and which web page
// may call them (--allow-origin), for content-server and report-collector alike.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CrossOrigin.h"
#include "LoopbackServer.h"
#include "support/ToolProcess.h"

namespace fs = std::filesystem;
using nktest::ToolProcess;

namespace {

TEST(DevServer, OnlyAddressesOfThisMachineAreLoopback) {
    for (const char* host : {"127.0.0.1", "127.0.0.2", "127.255.0.9", "::1", "localhost"})
        EXPECT_TRUE(nk::IsLoopbackHost(host)) << host;
    for (const char* host : {"0.0.0.0", "192.168.1.20", "128.0.0.1", "::", "example.org", ""})
        EXPECT_FALSE(nk::IsLoopbackHost(host)) << host;
}

TEST(DevServer, AnOriginIsStarOrASchemeAndHostWithNothingAfter) {
    for (const char* origin : {"*", "http://localhost:8080", "https://play.example.org",
                               "http://192.168.1.20:8080", "http://[::1]:8080"})
        EXPECT_TRUE(nk::tools::IsValidOrigin(origin)) << origin;
    // A browser sends an origin without a path, so even a lone trailing slash would never compare
    // equal. A list, a trailing space or a line break is refused because the text goes into a
    // response header as it stands.
    for (const char* origin :
         {"", "localhost:8080", "http://", "ftp://example.org", "http://example.org/",
          "http://example.org/game", "http://a.org, http://b.org", "http://a.org\r\nSet-Cookie: x",
          "http://a.org ", "**"})
        EXPECT_FALSE(nk::tools::IsValidOrigin(origin)) << origin;
}

// Each tool as the README starts it, with its own temporary release folder or database.
class DevServerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // create_directories returns true only when it makes the folder, so a leftover of the same
        // name stops the test here.
        ASSERT_TRUE(fs::create_directories(folder_));
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // server starts.
        std::ofstream(folder_ / "catalog.json") << "{}";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One command line per tool, program path first. The tests append their options to a copy.
    std::vector<std::vector<std::string>> Tools() const {
        return {{NK_CONTENT_SERVER, folder_.string()},
                {NK_REPORT_COLLECTOR, "--db", (folder_ / "reports.db").string()}};
    }

    // The process id keeps parallel runs apart. Tests within one process share the name, which is
    // why TearDown has to remove the folder.
    const fs::path folder_ =
        fs::temp_directory_path() / ("nk_dev_server_" + std::to_string(getpid()));
};

// On 127.0.0.2 the banner names it and no warning comes; the answers name the one origin.
// On 0.0.0.0 a warning comes first, and the server is reached on loopback too.
TEST_F(DevServerProgram, ListensWhereToldWarnsBeyondLoopbackAndNamesTheAllowedOrigin) {
    struct Case {
        std::string host;
        std::string origin;  // empty: not given
        bool warns;
    };
    const Case cases[] = {{"127.0.0.2", "http://localhost:8080", false}, {"0.0.0.0", "", true}};
    for (std::vector<std::string> tool : Tools()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(tool[0] + " on " + c.host);
            std::vector<std::string> args = tool;
            // Port 0 lets the system pick a free port, and the real number is read from the banner
            // below.
            args.insert(args.end(), {"--port", "0", "--host", c.host});
            if (!c.origin.empty()) args.insert(args.end(), {"--allow-origin", c.origin});
            ToolProcess server(args, true);
            ASSERT_TRUE(server.started());
            // The warning, when one comes, is the line before the banner.
            std::string said = server.ReadLine();
            // A first line without the banner is taken for the warning, and one more line is read.
            // A server that prints its banner at once is not asked for a second line.
            if (said.find("listening on ") == std::string::npos) said += server.ReadLine();
            const std::string warning =
                "warning: " + c.host + " is not a loopback address: other machines";
            EXPECT_EQ(said.find(warning) != std::string::npos, c.warns) << said;
            const size_t banner = said.find("listening on " + c.host + ":");
            ASSERT_NE(banner, std::string::npos) << said;
            // The banner must begin a line: the very first one, or the one after the warning's
            // line break.
            EXPECT_TRUE(banner == 0 || said[banner - 1] == '\n') << said;
            const int port = std::stoi(said.substr(said.find(':', banner) + 1));

            httplib::Client client(c.host == "0.0.0.0" ? "127.0.0.1" : c.host, port);
            // An OPTIONS request with these two headers is the preflight a browser sends before a
            // cross-origin call.
            httplib::Result allowed = client.Options(
                "/catalog.json",
                {{"Origin", "http://localhost:8080"}, {"Access-Control-Request-Method", "GET"}});
            ASSERT_TRUE(allowed);
            EXPECT_EQ(allowed->status, 204);
            // Without --allow-origin the answer must fall back to "*", which the second case
            // checks.
            EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"),
                      c.origin.empty() ? "*" : c.origin);
            server.Terminate();
            // Being told to stop is a normal end, so the exit code must be 0.
            EXPECT_EQ(server.Wait(), 0);
        }
    }
}

// A bad command line must end with code 2 and the usage text, while a well-formed address that
// cannot be listened on must end with code 1 and name the host and port.
TEST_F(DevServerProgram, RefusesABadOriginOrAnAddressItCannotListenOn) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // An empty host and a --host with no value after it are separate cases, and both count as
    // usage errors.
    const Case cases[] = {
        {{"--allow-origin", "localhost:8080"}, 2, "usage: "},
        {{"--allow-origin", "http://localhost:8080/"}, 2, "usage: "},
        {{"--host", ""}, 2, "usage: "},
        {{"--host"}, 2, "usage: "},
        // TEST-NET-3: never an address of this machine.
        {{"--host", "203.0.113.7", "--port", "0"}, 1, "cannot listen on 203.0.113.7:0"},
    };
    for (std::vector<std::string> tool : Tools()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(tool[0] + " " + c.args[0]);
            std::vector<std::string> args = tool;
            args.insert(args.end(), c.args.begin(), c.args.end());
            ToolProcess run(args, true);
            ASSERT_TRUE(run.started());
            const std::string said = run.ReadAll();
            EXPECT_EQ(run.Wait(), c.code);
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
    }
}

}  // namespace
