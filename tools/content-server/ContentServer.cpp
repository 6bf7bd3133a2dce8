#include "ContentServer.h"

#include <httplib.h>

#include "ConnectionThreads.h"
#include "CrossOrigin.h"
#include "LoopbackServer.h"

#include "platform/io/Files.h"

namespace nk::tools {

namespace {

// A browser runs a WebAssembly module streamed only with its own type, so the folder of the
// web build can be served as it is.
const char* MimeType(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".json") return "application/json";
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".js") return "text/javascript";
    if (extension == ".wasm") return "application/wasm";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".webmanifest") return "application/manifest+json";
    if (extension == ".png") return "image/png";
    return "application/octet-stream";
}

}  // namespace

ContentServer::ContentServer(const std::string& root, const std::string& allowOrigin,
                             const std::string& also)
    : folders_{ContentFolder(root)}, server_(std::make_unique<httplib::Server>()) {
    if (!also.empty()) folders_.emplace_back(also);
    // One request a connection, so that Stop() never waits on an idle kept-alive client.
    server_->set_keep_alive_max_count(1);
    // Quiet connections (a stalled device, a port scan) never keep a download waiting.
    LetIdleConnectionsGo(*server_);
    // A resumed download asks with Range and reads where its bytes go in Content-Range.
    AnswerCrossOrigin(*server_, {allowOrigin, "GET, HEAD", "Range",
                                 "Content-Range, Content-Length, Accept-Ranges"});
    // httplib answers HEAD through this handler too (without the body), and cuts the
    // requested byte range out of the content (206, or 416 for a range past the end).
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::string why;
        std::string_view path = request.path;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        std::optional<std::filesystem::path> file;
        std::optional<std::string> bytes;
        for (const ContentFolder& folder : folders_) {
            file = folder.Resolve(path, why);
            std::error_code ec;
            if (file && std::filesystem::is_regular_file(*file, ec)) bytes = Files::ReadText(*file);
            if (bytes) break;
        }
        if (!bytes) {
            response.status = 404;
            response.set_content("not found\n", "text/plain");
            return;
        }
        response.set_header("Accept-Ranges", "bytes");
        response.set_content(std::move(*bytes), MimeType(*file));
    });
}

ContentServer::~ContentServer() {
    Stop();
}

int ContentServer::Start(int port, const std::string& host) {
    return StartListening(*server_, host, port, thread_);
}

void ContentServer::Stop() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace nk::tools
