// The web build's HTTP worker under Node, against the loopback server of fetch-server.js:
// answers of every kind, and the native worker's limits (total time-out, stall limit, body
// cap). The browser's callbacks arrive between frames, so the check runs on a main loop
// and ends the process with the number of failed expectations.

#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/net/HttpWorker.h"

namespace {

// Posts every request at once from main and lets each callback compare the answer with what its
// Case expects. Frame, called by the main loop, steps the engine and returns early until each case
// is done or 15 seconds have gone by, then checks the times and ends the process. The callbacks
// hold references into `cases`, so that vector must be complete before the first post and must not
// be resized afterwards. Callbacks and Frame add to the same failure count, which decides the exit
// code.
struct Case {
    std::string name;
    nk::HttpPost post;
    // What must come back.
    bool completed;
    long status;
    std::string body;
    std::string errorPart;
    // Measured from the one `started` moment that all cases share, not from the case's own post.
    double atMostSeconds;
    bool done = false;
    double finishedAfter = 0;
};

// Global because main returns while the main loop still runs, and Frame goes on using the engine.
std::unique_ptr<nk::Engine> engine;
// The bytes counted as they arrive, for the first case.
auto received = std::make_shared<std::atomic<uint64_t>>(0);
std::vector<Case> cases;
double started = 0;
int failures = 0;

void Expect(bool ok, const Case& c, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAILED %s: %s\n", c.name.c_str(), what.c_str());
}

void Frame() {
    engine->Frame(1.f / 60);
    bool all = true;
    for (const Case& c : cases) all = all && c.done;
    // emscripten_get_now counts milliseconds, so this is 15 s; without it a callback that never
    // came would keep the process running for good.
    const bool late = emscripten_get_now() - started > 15000;
    if (!all && !late) return;
    for (const Case& c : cases) {
        std::printf("%s: after %.2f s\n", c.name.c_str(), c.finishedAfter);
        // Only this check catches a case without an answer: its finishedAfter is still 0 and
        // passes the time check below.
        Expect(c.done, c, "no answer in 15 s");
        Expect(c.finishedAfter <= c.atMostSeconds, c,
               "took " + std::to_string(c.finishedAfter) + " s");
    }
    // Only the first case hands this counter to its request, and its body "hello" is 5 bytes long.
    if (*received != 5) {
        ++failures;
        std::printf("FAILED the bytes counted: %llu\n",
                    static_cast<unsigned long long>(received->load()));
    }
    std::printf("%s: %d failure(s)\n", failures ? "FAILED" : "PASSED", failures);
    // The main loop keeps the runtime alive after main has returned, so the process has to be
    // ended explicitly to report its exit code.
    emscripten_force_exit(failures ? 1 : 0);
}

nk::HttpPost Get(const std::string& path) {
    nk::HttpPost post;
    post.method = nk::HttpMethod::Get;
    post.url = std::string(std::getenv("NK_FETCH_CHECK_URL")) + path;
    post.timeoutMs = 10000;
    return post;
}

}  // namespace

int main() {
    engine = std::make_unique<nk::Engine>();

    nk::HttpPost hello = Get("/hello");
    hello.received = received;
    nk::HttpPost echo = Get("/echo");
    echo.method = nk::HttpMethod::Post;
    echo.body = "abc";
    echo.headers = {{"X-Check", "1"}};
    nk::HttpPost stall = Get("/stall");
    // Far below the 10 s total that Get sets, so an end within 2.5 s can only come from the stall
    // limit, and the expected error text tells the two apart.
    stall.stallSeconds = 1;
    nk::HttpPost slow = Get("/slow");
    slow.timeoutMs = 500;
    // The same path as the stall case but with a short total time-out and no stall limit set here,
    // so the error must say "timed out" and not "no byte".
    nk::HttpPost stallTimedOut = Get("/stall");
    stallTimedOut.timeoutMs = 500;
    nk::HttpPost big = Get("/big");
    big.maxBodyBytes = 1000;
    nk::HttpPost bigAllowed = Get("/big");
    // 1 << 20 is 1048576 bytes, exactly the length of the expected body: a body equal to the cap
    // must still be accepted.
    bigAllowed.maxBodyBytes = 1 << 20;

    cases = {{"an answer", hello, true, 200, "hello", "", 5},
             {"a POST with its body and headers", echo, true, 200, "abc|1", "", 5},
             {"a status is an answer", Get("/missing"), true, 404, "no", "", 5},
             {"a stalled transfer ends after its stall limit", stall, false, 0, "", "no byte", 2.5},
             {"the total time-out", slow, false, 0, "", "timed out", 2.5},
             {"a time-out once the headers came", stallTimedOut, false, 0, "", "timed out", 2.5},
             {"a body over its cap", big, false, 0, "", "larger than", 5},
             {"a body of just the cap", bigAllowed, true, 200, std::string(1 << 20, 'x'), "", 5}};

    nk::HttpWorker& worker = engine->Use<nk::HttpWorker>();
    started = emscripten_get_now();
    for (Case& c : cases) {
        // The reference stays valid because `cases` is a global that is filled before this loop
        // and not changed in size after it.
        worker.Post(c.post, [&c](nk::HttpResult& result) {
            c.done = true;
            c.finishedAfter = (emscripten_get_now() - started) / 1000;
            // A 404 still counts as completed, so status and body are compared only for cases that
            // expect an answer, and the error text only for the others.
            Expect(result.completed == c.completed, c,
                   "completed " + std::to_string(result.completed) + " (" + result.error + ")");
            if (c.completed) {
                Expect(result.status == c.status, c, "status " + std::to_string(result.status));
                Expect(result.body == c.body, c, "body of " + std::to_string(result.body.size()));
            } else {
                Expect(result.error.find(c.errorPart) != std::string::npos, c,
                       "error '" + result.error + "'");
            }
        });
    }
    emscripten_set_main_loop(Frame, 60, 0);
    return 0;
}
