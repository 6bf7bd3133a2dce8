#pragma once
// The install-attribution SDK. Started once with the account's developer key and app id, it
// posts the game's named in-app events as JSON to the attribution endpoint on the HTTP
// worker, one at a time and in the order they were sent. While the device is offline or
// the endpoint does not answer, events wait in a small queue and are retried with back-off;
// a backlog is kept in the data folder, so it survives a restart. Reached through
// Engine::Instance().Use<AttributionClient>().
//
// The developer key goes out as the "Authorization" header and is never written to the log.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/System.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/ConversionDataReceiver.h"

namespace nk {

class AttributionClient final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::MainThreadQueue;
    // Attribution events are a handful a session; fifty covers days offline without
    // letting a device that never gets online grow the file without end.
    static constexpr size_t kQueueLimit = 50;
    static constexpr const char* kStateFileName = "attribution.json";

    using Values = std::map<std::string, std::string>;

    struct Event {
        std::string name;
        Values values;
        int64_t timeMs = 0;  // when the game sent it, Unix milliseconds
        bool firstLaunch = false;
    };

    AttributionClient();
    ~AttributionClient() override;
    AttributionClient(const AttributionClient&) = delete;
    AttributionClient& operator=(const AttributionClient&) = delete;

    void SetIsDebug(bool on) { debug_ = on; }
    // "{0}" in the address becomes the app id. Set before StartSdk.
    void SetEndpoint(std::string url) { endpoint_ = std::move(url); }
    // `receiver` may be null; it must outlive the client or be forgotten first.
    void InitSdk(std::string devKey, std::string appId, ConversionDataReceiver* receiver);
    void ForgetReceiver(const ConversionDataReceiver* receiver);
    // Once a run. Refuses (an error line, false) without a developer key, an app id or an
    // endpoint. Picks up the backlog a previous run left.
    bool StartSdk();
    // Before StartSdk the event is dropped with a log line: a build that never starts the
    // SDK (a desktop) has no install to attribute.
    void SendEvent(const std::string& name, Values values);

    // The first retry waits `first`, each further one twice as long, up to `longest`.
    void SetBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    bool started() const { return started_; }
    bool firstLaunch() const { return firstLaunch_; }
    // Not yet accepted by the endpoint, oldest first; the first may be in flight.
    const std::deque<Event>& queue() const { return queue_; }

    void Step(float) override;

private:
    using SteadyClock = std::chrono::steady_clock;

    void TrySend();
    void OnAnswer(HttpResult& result);
    void RetryLater(const std::string& why);
    bool Reachable() const;
    std::string Body(const Event& event) const;
    void DeliverConversionData(const std::string& answer);
    void LoadState();
    void SaveState();
    void Debug(const std::string& line) const;

    bool debug_ = false;
    bool started_ = false;
    bool firstLaunch_ = false;
    bool conversionDataSent_ = false;
    bool inFlight_ = false;
    bool stateHasBacklog_ = false;  // the file holds events, so a change must reach it
    std::string endpoint_;
    std::string url_;
    std::string devKey_;
    std::string appId_;
    std::string deviceId_;
    std::string statePath_;
    ConversionDataReceiver* receiver_ = nullptr;
    std::optional<HttpClient> http_;
    std::deque<Event> queue_;

    int failures_ = 0;
    std::optional<SteadyClock::time_point> retryAt_;
    std::chrono::milliseconds firstBackoff_{1000};
    std::chrono::milliseconds longestBackoff_{60000};
    // Answers that arrive after the client is gone find it expired and do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nk
