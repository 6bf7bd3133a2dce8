/*
 * Runs HTTP transfers on one background thread through a curl multi handle. Post queues a job
 * under the mutex and wakes the thread; Run prepares it, drives it alongside the others and posts
 * its result to the main thread, where the callback runs. The queue and the stop flag are shared
 * under the mutex, while running transfers belong to the thread alone.
 */
#include "platform/net/HttpWorker.h"

#include <curl/curl.h>

#include <cassert>
#include <unordered_map>

#include "platform/engine/Engine.h"

namespace nk {
namespace {

CURLM* AsMulti(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

// One transfer with everything curl points into: body, header list, error buffer and the job
// itself. It must therefore stay at one address, on the heap, until its easy handle is gone.
struct HttpWorker::Job {
    HttpPost post;
    HttpDone done;
    HttpResult result;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    ~Job() {
        // The handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t AppendBody(char* data, size_t size, size_t count, void* out) {
        Job& job = *static_cast<Job*>(out);
        // Checked before appending, so the stored body never passes the limit: with a limit of 10
        // and 8 bytes held, a chunk of 3 is refused whole and the 8 remain. Reaching exactly 10 is
        // allowed.
        if (job.post.maxBodyBytes && job.result.body.size() + size * count > job.post.maxBodyBytes)
            return 0;  // curl ends the transfer with a write error
        job.result.body.append(data, size * count);
        if (job.post.received) *job.post.received += size * count;
        return size * count;
    }

    // Sets up the easy handle on the worker thread; false means no handle was created, and the job
    // then never joins the multi handle.
    bool Prepare() {
        easy = curl_easy_init();
        if (!easy) return false;
        for (const auto& [name, value] : post.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        // curl would otherwise hold bigger bodies back for a second waiting on "100 Continue".
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_URL, post.url.c_str());
        if (post.method == HttpMethod::Get) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl keeps this pointer without copying the body, so post.body must not change
            // during the transfer. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, post.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(post.body.size()));
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        // Signals would reach the game's threads; a proxy from the environment would send
        // reports somewhere the build did not ask for.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, post.timeoutMs);
        if (post.stallSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, post.stallSeconds);
            // Below one byte per second for stallSeconds on end counts as stalled.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, post.stallSeconds);
        }
        // Lets Run get from a finished easy handle back to its job.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        return true;
    }

    void Finish(CURLcode code) {
        result.completed = code == CURLE_OK;
        // A download cut off halfway still tells whether its bytes were the range asked for.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        // The error buffer can stay empty on a failure, so curl's general text for the code stands
        // in.
        if (!result.completed) result.error = error[0] ? error : curl_easy_strerror(code);
    }
};

HttpWorker::HttpWorker() : mainThread_(Engine::Instance().mainThread()) {
    // A function-local static, so curl's global set-up runs once however many workers are made.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    assert(curlReady && "libcurl failed to start");
    (void)curlReady;
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
}

// Clears alive_ first to silence results already queued for the main thread, then stops and joins
// the thread. Only after the join is the multi handle free of users and transfers.
HttpWorker::~HttpWorker() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(AsMulti(multi_));
    thread_.join();
    curl_multi_cleanup(AsMulti(multi_));
}

void HttpWorker::Post(HttpPost post, HttpDone done) {
    auto job = std::make_unique<Job>();
    job->post = std::move(post);
    job->done = std::move(done);
    // Counted before the job is visible to the thread, so the matching decrement cannot come
    // first.
    ++*inFlight_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(job));
    }
    curl_multi_wakeup(AsMulti(multi_));
}

void HttpWorker::Run() {
    CURLM* multi = AsMulti(multi_);
    std::unordered_map<Job*, std::unique_ptr<Job>> running;
    std::deque<std::unique_ptr<Job>> taken;

    auto handBack = [this](std::unique_ptr<Job> job) {
        // Captures the shared flag and counter by value instead of the worker, because this task
        // may run after the worker is destroyed.
        mainThread_.Post([alive = alive_, inFlight = inFlight_, done = std::move(job->done),
                          result = std::move(job->result)]() mutable {
            if (!*alive) return;
            --*inFlight;
            if (done) done(result);
        });
    };

    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Tested before taking new jobs, so posts still queued at teardown are dropped without
            // a callback.
            if (stopping_) break;
            // Only the swap happens under the lock, so Post never waits for network work.
            taken.swap(incoming_);
        }
        for (auto& job : taken) {
            if (!job->Prepare()) {
                job->result.error = "could not create a transfer";
                handBack(std::move(job));
                continue;
            }
            curl_multi_add_handle(multi, job->easy);
            Job* key = job.get();
            running.emplace(key, std::move(job));
        }
        // The entries are moved-from by now; left in, the next swap would put null jobs into
        // incoming_.
        taken.clear();

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        // One perform call can finish several transfers, so the message queue is drained before
        // waiting again.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Job* key = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &key);
            auto found = running.find(key);
            if (found == running.end()) continue;
            std::unique_ptr<Job> job = std::move(found->second);
            running.erase(found);
            curl_multi_remove_handle(multi, job->easy);
            job->Finish(message->data.result);
            handBack(std::move(job));
        }
        // Wakes on socket activity, on a post or teardown (curl_multi_wakeup), or on curl's
        // own time-outs, which it caps the wait to.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Teardown: in-flight transfers are cancelled; nobody is left to hear about them.
    for (auto& [key, job] : running) curl_multi_remove_handle(multi, job->easy);
}

}  // namespace nk
