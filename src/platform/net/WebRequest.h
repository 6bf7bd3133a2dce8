#pragma once
// A POST that game code polls each frame (a routine waits until isDone()). Dropping the
// request before it is done is safe: its answer is then thrown away.

#include <memory>
#include <string>

#include "platform/net/HttpTypes.h"

namespace nk {

class WebRequest {
public:
    WebRequest(std::string url, std::string body);

    void SetRequestHeader(std::string name, std::string value);
    // Seconds; 0 (the default) waits as long as the transfer lasts.
    void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }
    // Once; the answer arrives in a later frame.
    void Send();

    bool isDone() const { return state_->done; }
    // No answer at all: unreachable, timed out or cancelled.
    bool isNetworkError() const { return state_->done && !state_->result.completed; }
    // An answer with an HTTP error status (400 and up).
    bool isHttpError() const {
        return state_->done && state_->result.completed && state_->result.status >= 400;
    }
    long responseCode() const { return state_->result.status; }
    const std::string& text() const { return state_->result.body; }
    const std::string& error() const { return state_->result.error; }

private:
    struct State {
        bool done = false;
        HttpResult result;
    };
    HttpPost post_;
    int timeoutSeconds_ = 0;
    bool sent_ = false;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace nk
