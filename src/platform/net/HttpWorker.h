#pragma once
// The one thread that moves HTTP bytes. Posts are queued from the main thread, run together
// on libcurl's multi interface, and each completion goes back through the engine's
// main-thread queue. Tearing it down cancels what is in flight and joins at once: curl is
// woken from its poll, so quitting never waits on a slow server.
//
// In a browser (HttpWorkerFetch.cpp) the page's own fetch machinery moves the bytes instead
// of a thread, with the same limits and the same hand-back through the main-thread queue.

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/engine/System.h"
#include "platform/net/HttpTypes.h"

namespace nk {

class MainThreadQueue;

class HttpWorker final : public System {
public:
    // In the queue's stage and made after it, so it goes before the queue at teardown.
    static constexpr FrameStage kStage = FrameStage::MainThreadQueue;

    HttpWorker();
    ~HttpWorker() override;
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Main thread only. `done` runs on the main thread in a later frame, unless the worker
    // is torn down first.
    void Post(HttpPost post, HttpDone done);
    void Step(float) override {}

    // Transfers posted and not yet handed back to the main thread.
    int inFlight() const { return *inFlight_; }

private:
    struct Job;

    MainThreadQueue& mainThread_;
    // Read and written on the main thread only; completions still queued after teardown
    // see it as gone and drop their work.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<int> inFlight_ = std::make_shared<int>(0);

#if defined(__EMSCRIPTEN__)
    void HandBack(unsigned id);

    // The browser's callbacks name their transfer by id, so that one arriving after its
    // transfer ended finds nothing.
    std::unordered_map<unsigned, std::unique_ptr<Job>> running_;
    unsigned nextId_ = 1;
#else
    void Run();

    std::mutex mutex_;
    std::deque<std::unique_ptr<Job>> incoming_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, woken by Post and by teardown
    std::thread thread_;
#endif
};

}  // namespace nk
