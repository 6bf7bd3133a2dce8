#pragma once
// Posts the game's analytics logs (funnel steps, currency changes, actions, logins,
// foreground time, new players) to the report server, one JSON object per POST. Logs whose
// post fails wait in a bounded queue, kept in the local file "fail.typ", and go again a few
// at a time every 10 seconds while the device has a network.
//
// Every log reaches the server once: the file always lists the logs not yet delivered (the
// queue and the re-sends out), so a re-send that got through is not sent again after the
// next start. At quit the posts still out are kept too: losing them would be worse than the
// rare second copy of one whose answer the quit cut off.
//
//   Reporter::SendFunnelLog(user.Level + user.RandomCount);

#include <any>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Timer.h"
#include "online/HttpReqMessage.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"
#include "progress/IUserReporter.h"

namespace Core {

class Reporter : public nk::Component, public IUserReporter {
public:
    using Message = std::shared_ptr<NetWork::HttpReqMessage>;

    static Reporter* Instance;
    static void ResetForTests() { Instance = nullptr; }

    static constexpr std::string_view extUrl = "api/s02/{0}";
    static inline const std::string FAIL_FILE = "fail";
    static constexpr float kTickSeconds = 10.0f;

    // The most a log may take in the failure file. The game's logs take a few hundred bytes;
    // one that grew past this (a huge player name) would weigh on every start's queue.
    static constexpr size_t kMaxLogBytes = 16 * 1024;

    // Room for first-time failures; re-sends that fail again always go back. The failure
    // file is cut to it when it is read.
    int CacheCount = 100;
    int tickDequeueCount = 5;

    // None of these fails towards the caller; with reporting off they build nothing.
    static void SendFunnelLog(int value);
    static void SendCurrencyChangeLog(int actionId, int changeValue, int remainValue, int reason,
                                      const std::string& extend);
    static void SendActionLog(int actionId, int reason);
    static void SendLoginLog();
    static void SendOnlineTimeLog();
    static void SendCreateUserLog(const User& user);

    // Reporting is off without run settings or with an empty ReportGameId.
    static bool IsNotOpen();
    // ReportUrl with `extendUrl` in its "{0}", or after it (and a "/") when it has none.
    static std::string GetUrl(const std::string& extendUrl);
    // A path of the report API, "api/s02/<kind>": the only ones a stored log may go to.
    static bool IsReportPath(const std::string& extendUrl);
    // Logs the message and posts it; a failure queues it.
    static void SendLog(Message message);
    // Writes the failure file when the logs not yet delivered have changed since it was
    // last written.
    static void Save();

    // The run id: the time as a count of 100 ns since 1601-01-01 UTC, "-", a random number.
    const std::string& GetUUID() const { return uuid; }
    static std::string MakeRunId(std::chrono::system_clock::time_point now, int random);

    const std::deque<Message>& failMsgQueue() const { return failMsgQueue_; }
    float onlineTime() const { return onlineTime_; }
    bool running() const { return running_; }

    void ActionLog(int actionId, int reason) override { SendActionLog(actionId, reason); }
    void LoginLog() override { SendLoginLog(); }
    void CreateUserLog(const User& user) override { SendCreateUserLog(user); }
    void CurrencyChangeLog(int actionId, int changeValue, int remainValue, int reason,
                           const std::string& extend) override {
        SendCurrencyChangeLog(actionId, changeValue, remainValue, reason, extend);
    }

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    static void Describe(nk::FieldList<Reporter>& fields);

private:
    static Message NewLog(std::string_view kind);
    void Tick();
    void UpdateQueue();
    nk::Routine Report(Message message);
    nk::Routine ReReport(Message message);
    void GameInitedHandler(const std::any&);
    void LoadQueue();
    // The re-sends out and the queue, oldest first; at quit also the first posts still out,
    // as far as the queue's capacity goes.
    void WriteFile(bool withPostsOut);
    // Logs that failed and are not yet delivered: what CacheCount bounds.
    size_t Pending() const { return failMsgQueue_.size() + resending_.size(); }

    std::shared_ptr<Timer> timer;
    std::deque<Message> failMsgQueue_;
    std::vector<Message> resending_;  // taken from the queue, in the order taken
    std::vector<Message> posting_;    // first posts not yet answered
    // The failure file no longer lists exactly the logs not yet delivered.
    bool dirty = false;
    float onlineTime_ = 0;
    std::string uuid;
    bool running_ = false;
    bool registered_ = false;
};

}  // namespace Core
