#include "platform/sdk/AttributionClient.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"

namespace nk {
namespace {

constexpr std::chrono::seconds kPostTimeout{15};

int64_t NowMs() {
    using namespace std::chrono;
    // Wall-clock time, because the stamp is sent to the endpoint and has to keep its meaning in a
    // later run. Retry timing uses SteadyClock, which clock changes do not affect.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

nlohmann::json ToJson(const AttributionClient::Event& event) {
    return {{"name", event.name},
            {"values", event.values},
            {"time", event.timeMs},
            {"first_launch", event.firstLaunch}};
}

std::optional<AttributionClient::Event> FromJson(const nlohmann::json& json) {
    // Only the name is required. Other fields that are missing or of the wrong type keep their
    // defaults, and values that are not strings are skipped.
    if (!json.is_object() || !json.contains("name") || !json["name"].is_string()) return {};
    AttributionClient::Event event;
    event.name = json["name"];
    if (json.contains("values") && json["values"].is_object())
        for (const auto& [key, value] : json["values"].items())
            if (value.is_string()) event.values[key] = value;
    if (json.contains("time") && json["time"].is_number_integer()) event.timeMs = json["time"];
    if (json.contains("first_launch") && json["first_launch"].is_boolean())
        event.firstLaunch = json["first_launch"];
    return event;
}

}  // namespace

AttributionClient::AttributionClient() = default;

// The file path is set by StartSdk, so a client that never started must not save. stateHasBacklog_
// covers an empty queue whose file still lists events; rewriting it keeps them from being sent
// again.
AttributionClient::~AttributionClient() {
    // What is still waiting (the event in flight included, quitting cancels it) goes out
    // on the next run.
    if (started_ && (stateHasBacklog_ || !queue_.empty())) SaveState();
}

void AttributionClient::InitSdk(std::string devKey, std::string appId,
                                ConversionDataReceiver* receiver) {
    // The key is already in the HTTP client's headers and the app id in the URL, so new values
    // could no longer take effect consistently.
    if (started_) {
        Log::Warning("attribution: the SDK has started already; a second init is ignored");
        return;
    }
    devKey_ = std::move(devKey);
    appId_ = std::move(appId);
    receiver_ = receiver;
}

void AttributionClient::ForgetReceiver(const ConversionDataReceiver* receiver) {
    // Compared first, so a receiver that a later InitSdk replaced does not clear its successor.
    if (receiver_ == receiver) receiver_ = nullptr;
}

void AttributionClient::SetBackoff(std::chrono::milliseconds first,
                                   std::chrono::milliseconds longest) {
    firstBackoff_ = first;
    // The cap is never below the first delay: 5000 ms first with 1000 ms longest gives a cap of
    // 5000 ms.
    longestBackoff_ = std::max(first, longest);
}

bool AttributionClient::StartSdk() {
    if (started_) {
        Debug("attribution: started already");
        return true;
    }
    const char* missing = devKey_.empty()     ? "a developer key"
                          : appId_.empty()    ? "an app id"
                          : endpoint_.empty() ? "an endpoint"
                                              : nullptr;
    if (missing) {
        Log::Error(std::string("attribution: cannot start without ") + missing +
                   "; no events will be sent");
        return false;
    }
    url_ = endpoint_;
    // Only the first "{0}" is replaced; an endpoint without one is used unchanged.
    if (size_t at = url_.find("{0}"); at != std::string::npos) url_.replace(at, 3, appId_);
    http_.emplace(HttpHeaders{{"Content-Type", "application/json"}, {"Authorization", devKey_}},
                  kPostTimeout);
    deviceId_ = Engine::Instance().Use<Device>().DeviceUniqueIdentifier();
    statePath_ = Files::DataFolder() + kStateFileName;
    // Loaded before any send is possible, so events from an earlier run stay ahead of new ones.
    LoadState();
    started_ = true;
    Debug("attribution: started" + std::string(firstLaunch_ ? " on the first launch" : "") + ", " +
          std::to_string(queue_.size()) + " event(s) left from an earlier run");
    TrySend();
    return true;
}

void AttributionClient::SendEvent(const std::string& name, Values values) {
    if (!started_) {
        Log::Info("attribution: the SDK is not started; event " + name + " is dropped");
        return;
    }
    if (queue_.size() >= kQueueLimit) {
        // The one in flight stays: its answer is on the way and takes the front.
        auto oldest = queue_.begin() + (inFlight_ ? 1 : 0);
        Log::Warning("attribution: " + std::to_string(kQueueLimit) +
                     " events are waiting; the oldest, " + oldest->name + ", is dropped");
        queue_.erase(oldest);
    }
    // Time and first-launch flag are fixed when the event is queued, so one delivered in a later
    // run still describes the moment it happened.
    queue_.push_back({name, std::move(values), NowMs(), firstLaunch_});
    Debug("attribution: event " + name + " queued, " + std::to_string(queue_.size()) + " waiting");
    // While posts fail the backlog is on disk, so a crash or a kill keeps it too.
    if (failures_ > 0) SaveState();
    TrySend();
}

void AttributionClient::Step(float) {
    // Nothing but a comparison while a retry is pending; nothing at all otherwise.
    if (retryAt_ && !inFlight_ && SteadyClock::now() >= *retryAt_) {
        // Must be cleared before TrySend, which returns at once while a retry time is set.
        retryAt_.reset();
        TrySend();
    }
}

void AttributionClient::TrySend() {
    // These checks let callers invoke this freely after any change: it starts at most one post,
    // and nothing during a backoff.
    if (!started_ || inFlight_ || retryAt_ || queue_.empty()) return;
    if (!Reachable()) {
        RetryLater("the device is offline");
        return;
    }
    inFlight_ = true;
    // The callback holds only a weak reference, so an answer that arrives after alive_ is gone
    // does not touch `this`.
    std::weak_ptr<bool> alive = alive_;
    http_->PostAsync(url_, Body(queue_.front()), [this, alive](HttpResult& result) {
        if (alive.lock()) OnAnswer(result);
    });
}

void AttributionClient::OnAnswer(HttpResult& result) {
    inFlight_ = false;
    // A reference into the queue, valid only until pop_front; the log lines that use it have to
    // come first.
    const Event& sent = queue_.front();
    bool accepted = result.completed && result.status >= 200 && result.status < 300;
    // The endpoint refusing the event itself (a bad key, a bad body) will refuse it on
    // every retry: it is dropped so that it does not hold up the ones behind it.
    bool refused = result.completed && result.status >= 400 && result.status < 500 &&
                   result.status != 408 && result.status != 429;
    // A 500, a 408, a 429, a redirect status or no answer at all lands here and keeps the event at
    // the front. A 404 counts as refused.
    if (!accepted && !refused) {
        RetryLater(result.completed ? "the endpoint answered " + std::to_string(result.status)
                                    : "no answer (" + result.error + ")");
        return;
    }
    if (accepted) {
        Debug("attribution: event " + sent.name + " delivered");
        if (!conversionDataSent_) DeliverConversionData(result.body);
    } else {
        Log::Warning("attribution: the endpoint refused event " + sent.name + " (" +
                     std::to_string(result.status) + "); it is dropped");
    }
    queue_.pop_front();
    failures_ = 0;
    // The file still lists the event just settled; without this rewrite the next run would send it
    // again.
    if (stateHasBacklog_) SaveState();
    // Goes on with the next event at once, so a backlog drains one post per answer.
    TrySend();
}

void AttributionClient::RetryLater(const std::string& why) {
    ++failures_;
    // Doubles with each failure in a row: with a first delay of 1000 ms, failures 1, 2 and 4 give
    // 1000, 2000 and 8000 ms before the cap. The exponent stops at 20 to keep the shift and the
    // product from growing without limit.
    auto delay = firstBackoff_ * (int64_t{1} << std::min(failures_ - 1, 20));
    delay = std::min(delay, longestBackoff_);
    retryAt_ = SteadyClock::now() + delay;
    std::string line = "attribution: " + why + "; " + std::to_string(queue_.size()) +
                       " event(s) wait, next try in " + std::to_string(delay.count()) + " ms";
    // The first failure of a run of them is worth a warning; the retries only in debug.
    if (failures_ == 1)
        Log::Warning(line);
    else
        Debug(line);
    // Saved on every failure; SendEvent does the same while failures_ is above zero, so the file
    // follows the queue during an outage.
    SaveState();
}

bool AttributionClient::Reachable() const {
    return Engine::Instance().Use<Device>().Reaches(url_);
}

std::string AttributionClient::Body(const Event& event) const {
    nlohmann::json body = {{"app_id", appId_},           {"device_id", deviceId_},
                           {"event_name", event.name},   {"event_values", event.values},
                           {"event_time", event.timeMs}, {"first_launch", event.firstLaunch}};
    return body.dump();
}

void AttributionClient::DeliverConversionData(const std::string& answer) {
    // Set before the receiver is tested, so the first accepted answer uses up the delivery even
    // when nobody is listening.
    conversionDataSent_ = true;
    if (!receiver_) return;
    Values data;
    // Parsing without exceptions: a malformed answer yields a discarded value, which is no object,
    // and the receiver gets only the two entries added below.
    nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
    if (json.is_object())
        for (const auto& [key, value] : json.items())
            data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    // try_emplace keeps a status the endpoint sent, while the assignment below overrides whatever
    // it said about the first launch.
    data.try_emplace("af_status", "Organic");
    data["is_first_launch"] = firstLaunch_ ? "true" : "false";
    receiver_->OnConversionDataSuccess(data);
}

void AttributionClient::LoadState() {
    // No file: this is the install's first launch. The file is written at once so that the
    // next run knows, even if no event ever fails.
    if (Files::Missing(statePath_)) {
        firstLaunch_ = true;
        // The queue is still empty here, so this writes an empty pending list; its presence is
        // what marks later runs.
        SaveState();
        return;
    }
    std::optional<std::string> text = Files::ReadText(statePath_);
    nlohmann::json json = nlohmann::json::parse(text.value_or(""), nullptr, false);
    // A damaged file still counts as an earlier launch, because only a missing one sets
    // firstLaunch_.
    if (!json.is_object() || !json.contains("pending") || !json["pending"].is_array()) {
        Log::Warning("attribution: " + statePath_ + " cannot be read; its events are lost");
        return;
    }
    for (const nlohmann::json& item : json["pending"])
        if (std::optional<Event> event = FromJson(item)) queue_.push_back(std::move(*event));
    while (queue_.size() > kQueueLimit) queue_.pop_front();
    // Records that the file holds events, so the first one settled triggers a rewrite even if no
    // post fails in this run.
    stateHasBacklog_ = !queue_.empty();
}

void AttributionClient::SaveState() {
    nlohmann::json pending = nlohmann::json::array();
    // Includes the event in flight, whose outcome is not known yet.
    for (const Event& event : queue_) pending.push_back(ToJson(event));
    // The flag describes what is on disk, so it changes only when the write succeeded.
    if (Files::WriteTextAtomic(statePath_, nlohmann::json{{"pending", pending}}.dump(1) + "\n"))
        stateHasBacklog_ = !queue_.empty();
}

void AttributionClient::Debug(const std::string& line) const {
    if (debug_) Log::Info(line);
}

}  // namespace nk
