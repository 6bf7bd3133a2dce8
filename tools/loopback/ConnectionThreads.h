#pragma once
// The connections of an httplib server, each on a thread of its own: a fixed pool would let a
// handful of connections that send nothing (each waiting out its time-out) keep every request
// behind them waiting. At most `limit` run at once; beyond that a connection waits for the
// first thread to come free. Threads end when there is nothing left to serve.
//
//   nk::tools::LetIdleConnectionsGo(server);

#include <httplib.h>

#include <cstddef>
#include <ctime>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace nk::tools {

class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t limit) : limit_(limit) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> connection) override {
        std::list<Worker> finished;
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(connection));
            for (auto it = workers_.begin(); it != workers_.end();) {
                auto next = std::next(it);
                if (it->done) finished.splice(finished.end(), workers_, it);
                it = next;
            }
            if (workers_.size() < limit_) {
                Worker& worker = workers_.emplace_back();
                worker.thread = std::thread([this, &worker] { Work(worker); });
            }
        }
        for (Worker& worker : finished) worker.thread.join();
    }

    // Waits for every connection, the waiting ones included, to be served.
    void shutdown() override {
        std::list<Worker> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(workers_);
        }
        for (Worker& worker : all) worker.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        bool done = false;  // under mutex_: it took its last connection and is ending
    };

    void Work(Worker& worker) {
        for (;;) {
            std::function<void()> connection;
            {
                std::lock_guard lock(mutex_);
                if (waiting_.empty()) {
                    worker.done = true;
                    return;
                }
                connection = std::move(waiting_.front());
                waiting_.pop_front();
            }
            connection();
        }
    }

    const size_t limit_;
    std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
    std::list<Worker> workers_;  // a list: a worker keeps its place while others come and go
};

// A client sends its request as soon as it connects; one that sends nothing, or stalls
// halfway, is let go after `idleSeconds`, and meanwhile has a thread to itself rather than one
// of a few that every request would queue for.
inline void LetIdleConnectionsGo(httplib::Server& server, time_t idleSeconds = 2,
                                 size_t maxConnections = 256) {
    server.set_keep_alive_timeout(idleSeconds);
    server.set_read_timeout(idleSeconds, 0);
    server.new_task_queue = [maxConnections] { return new ConnectionThreads(maxConnections); };
}

}  // namespace nk::tools
