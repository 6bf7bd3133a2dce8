#include "ContentServer.h"

#include <httplib.h>

#include <cstdint>
#include <cstdio>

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

// A validator from the content itself (FNV-1a over the bytes, and their count): a file
// changed in place, or a build whose files keep their times, still gets a new one.
std::string EntityTag(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    char text[48];
    std::snprintf(text, sizeof text, "\"%zx-%016llx\"", bytes.size(),
                  static_cast<unsigned long long>(hash));
    return text;
}

// If-None-Match holds "*" or a list of tags, each perhaps weak (W/"...").
bool TagMatches(const std::string& ifNoneMatch, const std::string& tag) {
    size_t at = 0;
    while (at < ifNoneMatch.size()) {
        size_t end = ifNoneMatch.find(',', at);
        if (end == std::string::npos) end = ifNoneMatch.size();
        std::string item = ifNoneMatch.substr(at, end - at);
        const size_t first = item.find_first_not_of(" \t");
        const size_t last = item.find_last_not_of(" \t");
        item = first == std::string::npos ? "" : item.substr(first, last - first + 1);
        if (item.rfind("W/", 0) == 0) item.erase(0, 2);
        if (item == "*" || item == tag) return true;
        at = end + 1;
    }
    return false;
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
        // A browser keeps the file with its tag and asks again with it: the same content is
        // answered 304 and comes from its own cache, so a revalidation costs no download.
        const std::string tag = EntityTag(*bytes);
        response.set_header("ETag", tag);
        if (request.has_header("If-None-Match") &&
            TagMatches(request.get_header_value("If-None-Match"), tag)) {
            response.status = 304;
            return;
        }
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
