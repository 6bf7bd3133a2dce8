// The page's side: a file of a folder the content package left out is fetched from beside
// the page (content/<file>, the page's own origin) into /content/<file>, where the normal
// read finds it. Only the preloaded content's catalogue names such files, so no address is
// ever made from anything a player or a server sent.

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/assets/ContentDownloads.h"
#include "platform/io/Files.h"

#ifndef NK_DEFAULT_CONTENT_DIR
#define NK_DEFAULT_CONTENT_DIR "/content/"
#endif
// The top folders of the content left out of the package, separated by spaces.
#ifndef NK_CONTENT_LEFT_OUT
#define NK_CONTENT_LEFT_OUT ""
#endif

namespace nk {
namespace {

// A slow phone line still moves the 5 MB font well within this; a server that never
// answers must not leave the load waiting for ever.
constexpr unsigned long kTimeoutMs = 300000;

std::string& BaseUrl() {
    static std::string url = "content/";
    return url;
}

bool LeftOut(std::string_view file) {
    std::string_view folders = NK_CONTENT_LEFT_OUT;
    const size_t slash = file.find('/');
    if (slash == std::string_view::npos || slash == 0) return false;
    const std::string_view top = file.substr(0, slash);
    while (!folders.empty()) {
        const size_t end = std::min(folders.find(' '), folders.size());
        if (folders.substr(0, end) == top) return true;
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return false;
}

// Each path segment as a URL has it: letters, digits and -._~ as they are, the rest %XX.
std::string UrlPath(std::string_view file) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : file) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::strchr("-._~/", c)) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

struct ContentDownloads::Transfer {
    ContentDownloads* owner = nullptr;
    std::string path, url;
    std::shared_ptr<ContentDownload> download = std::make_shared<ContentDownload>();
    emscripten_fetch_t* fetch = nullptr;  // set once emscripten_fetch returned
    bool live = true;

    // The request is aborted first: closing the fetch alone would free it while the request
    // still runs and writes into it.
    void Stop() {
        live = false;
        if (!fetch) return;
        EM_ASM(
            {
                var xhr = Fetch.xhrs[$0 - 1];
                if (xhr) xhr.abort();
            },
            fetch->id);
        // The close may call onerror, which then finds the transfer over.
        emscripten_fetch_close(fetch);
    }

    void Finish(emscripten_fetch_t* closing, std::string why) {
        download->why = std::move(why);
        download->done = true;
        live = false;
        emscripten_fetch_close(closing);
        const std::string key = path;
        owner->running_.erase(key);  // this transfer is gone from here on
    }

    static void OnSuccess(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        if (!t->live) return;
        const bool stored =
            Files::WriteTextAtomic(t->path, std::string(fetch->data, size_t(fetch->numBytes)));
        t->Finish(fetch, stored ? "" : "cannot store " + t->url + " as " + t->path);
    }

    static void OnError(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        if (!t->live) return;
        t->Finish(fetch,
                  "cannot fetch " + t->url + ": " +
                      (fetch->status ? "status " + std::to_string(fetch->status) : "no answer"));
    }
};

ContentDownloads::ContentDownloads() = default;

ContentDownloads::~ContentDownloads() {
    for (auto& [path, transfer] : running_) transfer->Stop();
}

void ContentDownloads::SetBaseUrl(std::string url) {
    BaseUrl() = std::move(url);
}

std::shared_ptr<const ContentDownload> ContentDownloads::Bring(const std::string& folder,
                                                               const std::string& file) {
    // The catalogue keeps its files inside its folder (no "..", nothing absolute); only the
    // preloaded content has files left out.
    if (folder != NK_DEFAULT_CONTENT_DIR || !LeftOut(file)) return nullptr;
    const std::string path = folder + file;
    if (auto it = running_.find(path); it != running_.end()) return it->second->download;
    if (!Files::Missing(path)) return nullptr;

    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.owner = this;
    t.path = path;
    t.url = BaseUrl() + UrlPath(file);
    std::shared_ptr<const ContentDownload> download = t.download;
    running_[path] = std::move(transfer);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.userData = &t;
    attr.onsuccess = Transfer::OnSuccess;
    attr.onerror = Transfer::OnError;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, t.url.c_str());
    // A refused request may have finished (and dropped the transfer) inside the call.
    if (!download->done) t.fetch = fetch;
    return download;
}

}  // namespace nk
