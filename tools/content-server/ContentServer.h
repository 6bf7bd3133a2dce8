#pragma once
// Serves a release folder over HTTP on 127.0.0.1 (or another address) for development and
// tests: GET and HEAD of its files, with byte ranges so that a dropped download resumes where
// it stopped; 404 for every path that is not a file inside the folder. Pages of `allowOrigin`
// ("*": any) may fetch them too. A second folder, `also`, serves what the first lacks (a
// page host's run-settings.json beside the built page). A shipped release goes on any static
// web server or CDN instead.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/ContentFolder.h"

namespace httplib {
class Server;
}

namespace nk::tools {

class ContentServer {
public:
    explicit ContentServer(const std::string& root, const std::string& allowOrigin = "*",
                           const std::string& also = "");
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Port 0 picks a free one. Returns the port listened on, or -1 when it cannot bind.
    int Start(int port, const std::string& host = "127.0.0.1");
    void Stop();

private:
    std::vector<ContentFolder> folders_;  // looked up in order
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

}  // namespace nk::tools
