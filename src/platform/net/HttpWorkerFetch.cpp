// The HTTP worker of the web build: the page has no sockets, so the browser's fetch
// machinery (emscripten_fetch) moves the bytes on its event loop, between frames. The limits
// are the native worker's: a total time-out, a stall limit (no byte for that long, connecting
// included) and a cap on the body, and every answer goes back through the main-thread queue
// in a later frame.
//
// What a browser does not give: the bytes of an answer cut off halfway (a dropped download
// hands back its status and no body), which is why a package download goes in pieces here.

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/net/HttpWorker.h"

namespace nk {

struct HttpWorker::Job {
    HttpWorker* owner = nullptr;
    unsigned id = 0;
    HttpPost post;
    HttpDone done;
    HttpResult result;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<const char*> headers;  // name, value, ..., nullptr: what fetch reads
    long stallTimer = 0;
    double started = 0, lastActivity = 0;
    uint64_t counted = 0;  // body bytes already added to post.received

    ~Job() { Stop(); }

    // Ends the browser's transfer. The request itself is aborted first: closing the fetch
    // alone would free it while the request still runs and writes into it.
    void Stop() {
        if (stallTimer) emscripten_clear_timeout(stallTimer);
        stallTimer = 0;
        if (!fetch) return;
        EM_ASM(
            {
                var xhr = Fetch.xhrs[$0 - 1];
                if (xhr) xhr.abort();
            },
            fetch->id);
        emscripten_fetch_t* closing = fetch;
        fetch = nullptr;  // the close may call onerror, which must find the job finished
        emscripten_fetch_close(closing);
    }

    void Count(uint64_t loaded) {
        if (!post.received || loaded <= counted) return;
        *post.received += loaded - counted;
        counted = loaded;
    }

    static Job* Of(emscripten_fetch_t* fetch) { return static_cast<Job*>(fetch->userData); }

    static void OnSuccess(emscripten_fetch_t* fetch) {
        Job* job = Of(fetch);
        if (!job->fetch) return;
        job->Answered(fetch);
        if (job->post.maxBodyBytes && job->result.body.size() > job->post.maxBodyBytes) {
            job->Fail("the body is larger than " + std::to_string(job->post.maxBodyBytes) +
                      " bytes");
            return;
        }
        job->result.completed = true;
        job->owner->HandBack(job->id);
    }

    static void OnError(emscripten_fetch_t* fetch) {
        Job* job = Of(fetch);
        if (!job->fetch) return;
        // A whole answer of another status than 2xx arrives here (404, 500, ...): the server
        // answered. A 2xx one here was cut off (its headers had come) and, like no status
        // at all, is a failed transfer that keeps its status.
        if (fetch->status >= 300 && fetch->status < 600) {
            job->Answered(fetch);
            job->result.completed = true;
            job->owner->HandBack(job->id);
            return;
        }
        job->result.status = fetch->status;
        const double elapsed = emscripten_get_now() - job->started;
        job->Fail(job->post.timeoutMs > 0 && elapsed >= static_cast<double>(job->post.timeoutMs)
                      ? "timed out after " + std::to_string(job->post.timeoutMs) + " ms"
                      : std::string("network error (") + fetch->statusText + ")");
    }

    static void OnProgress(emscripten_fetch_t* fetch) {
        Job* job = Of(fetch);
        if (!job->fetch) return;
        job->lastActivity = emscripten_get_now();
        const uint64_t loaded = fetch->dataOffset + fetch->numBytes;
        if (job->post.maxBodyBytes && loaded > job->post.maxBodyBytes) {
            job->result.status = fetch->status;
            job->Fail("the body is larger than " + std::to_string(job->post.maxBodyBytes) +
                      " bytes");
            return;
        }
        job->Count(loaded);
    }

    static void OnReadyStateChange(emscripten_fetch_t* fetch) {
        Job* job = Of(fetch);
        if (job->fetch) job->lastActivity = emscripten_get_now();
    }

    static void OnStallCheck(void* data) {
        Job* job = static_cast<Job*>(data);
        job->stallTimer = 0;
        const double limit = static_cast<double>(job->post.stallSeconds) * 1000;
        const double idle = emscripten_get_now() - job->lastActivity;
        if (idle >= limit) {
            job->Fail("no byte for " + std::to_string(job->post.stallSeconds) + " s");
            return;
        }
        job->stallTimer = emscripten_set_timeout(OnStallCheck, limit - idle, job);
    }

    void Answered(emscripten_fetch_t* answer) {
        result.status = answer->status;
        result.body.assign(answer->data ? answer->data : "", answer->numBytes);
        Count(answer->numBytes);
    }

    void Fail(std::string why) {
        result.completed = false;
        result.error = std::move(why);
        owner->HandBack(id);
    }

    bool Start() {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, post.method == HttpMethod::Get ? "GET" : "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(post.timeoutMs);
        for (const auto& [name, value] : post.headers) {
            headers.push_back(name.c_str());
            headers.push_back(value.c_str());
        }
        headers.push_back(nullptr);
        attr.requestHeaders = headers.data();
        if (post.method == HttpMethod::Post) {
            attr.requestData = post.body.data();
            attr.requestDataSize = post.body.size();
        }
        attr.userData = this;
        attr.onsuccess = OnSuccess;
        attr.onerror = OnError;
        attr.onprogress = OnProgress;
        attr.onreadystatechange = OnReadyStateChange;
        started = lastActivity = emscripten_get_now();
        fetch = emscripten_fetch(&attr, post.url.c_str());
        if (!fetch) return false;
        if (post.stallSeconds > 0)
            stallTimer = emscripten_set_timeout(
                OnStallCheck, static_cast<double>(post.stallSeconds) * 1000, this);
        return true;
    }
};

HttpWorker::HttpWorker() : mainThread_(Engine::Instance().mainThread()) {}

HttpWorker::~HttpWorker() {
    *alive_ = false;
    // Teardown: in-flight transfers are cancelled; nobody is left to hear about them.
    running_.clear();
}

void HttpWorker::Post(HttpPost post, HttpDone done) {
    auto job = std::make_unique<Job>();
    job->owner = this;
    job->id = nextId_++;
    job->post = std::move(post);
    job->done = std::move(done);
    ++*inFlight_;
    Job& started = *job;
    running_.emplace(started.id, std::move(job));
    if (!started.Start()) started.Fail("could not create a transfer");
}

void HttpWorker::HandBack(unsigned id) {
    auto found = running_.find(id);
    if (found == running_.end()) return;
    std::shared_ptr<Job> job = std::move(found->second);
    running_.erase(found);
    // Nothing more may arrive for it: a failed transfer still running is aborted now.
    job->Stop();
    mainThread_.Post([alive = alive_, inFlight = inFlight_, job = std::move(job)]() {
        if (!*alive) return;
        --*inFlight;
        if (job->done) job->done(job->result);
    });
}

}  // namespace nk
