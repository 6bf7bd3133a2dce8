/*
 * Builds the game's report logs as JSON messages, posts them, and keeps the failed ones for
 * another try. A static Send method fills a message and hands it to SendLog, which starts the
 * Report routine on the one Instance. A message is in posting_ during its first post, in
 * failMsgQueue_ after a failure, and in resending_ while a timer tick tries it again. The queue is
 * mirrored in a local file, read in OnCreate and rewritten when `dirty` is set, so failed logs
 * outlive the run. Re-sending waits for the GameInited event.
 */
#include "online/Reporter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

#include "assets/ResManager.h"
#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "core/SingleInstance.h"
#include "core/TextFormat.h"
#include "core/TimeUtil.h"
#include "online/PlatformUtil.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/Scene.h"
#include "platform/templates/ComponentRegistry.h"
#include "progress/User.h"
#include "progress/UserModule.h"
#include "ui/localisation/LanUtil.h"

namespace Core {

using NetWork::HttpReqMessage;

Reporter* Reporter::Instance = nullptr;

namespace {

// The posts wait no longer than the game server's connector does: a server that takes the
// connection and never answers would otherwise hold its logs out of the queue until quit.
constexpr int kPostTimeoutSeconds = 100;

// Null while there is no user module, or when the module has no user yet; the Send methods that
// use it log an error and send nothing then.
const User* CurrentUser() {
    UserModule* module = Modules::Instance().UserModule;
    return module ? module->GetUser() : nullptr;
}

// Dereferences the settings unchecked, so callers test IsNotOpen first, which is true while they
// are not loaded.
const GameSetting& Setting() {
    return *DataManager::Setting;
}

nk::Device& TheDevice() {
    return nk::Engine::Instance().Use<nk::Device>();
}

std::string DeviceLanguage() {
    std::string name = TheDevice().SystemLocale().LanguageName();
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

int Language() {
    return static_cast<int>(LanUtil::LanType());
}

// Header and timeout are set before Send so that they apply to this post. The caller owns the
// returned request and must keep it until isDone.
std::unique_ptr<nk::WebRequest> NewPost(const std::string& url, const HttpReqMessage& message) {
    auto request = std::make_unique<nk::WebRequest>(url, message.ToString());
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetTimeout(kPostTimeoutSeconds);
    request->Send();
    return request;
}

bool Failed(const nk::WebRequest& request) {
    return request.isHttpError() || request.isNetworkError();
}

}  // namespace

void Reporter::Describe(nk::FieldList<Reporter>& fields) {
    fields.Field("CacheCount", &Reporter::CacheCount)
        .Field("tickDequeueCount", &Reporter::tickDequeueCount);
}

// The id is the time in 100 ns ticks since 1601, a dash and the random number. One second after
// the start of 1970 with random 5 gives 116444736000000000 + 10000000, so "116444736010000000-5".
std::string Reporter::MakeRunId(std::chrono::system_clock::time_point now, int random) {
    // 100 ns intervals between 1601-01-01 and 1970-01-01.
    constexpr int64_t kEpochTo1970 = 116444736000000000;
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
            now.time_since_epoch());
    return std::to_string(kEpochTo1970 + ticks.count()) + "-" + std::to_string(random);
}

void Reporter::OnCreate() {
    // A second reporter in the scene stops here with registered_ false, so it has no timer, queue
    // or listener, and OnDestroy has nothing to undo for it.
    registered_ = ClaimSingleInstance(this, Instance);
    if (!registered_) return;
    IUserReporter::Instance = this;
    // The callback holds a bare `this`, which is why OnDestroy must cancel the timer.
    timer = Schedules::AddTimer(0, [this] { Tick(); })->SetLoop(-1, kTickSeconds);
    LoadQueue();
    std::mt19937 source(std::random_device{}());
    uuid = MakeRunId(std::chrono::system_clock::now(), nk::UniformInt(source, 0, 2147483646));
    EventManager::Instance().AddListener(EventType::GameInited,
                                         Listener::Of(this, &Reporter::GameInitedHandler));
}

void Reporter::OnDestroy() {
    if (!registered_) return;
    Schedules::CancelTimer(timer);
    // The listener is built again from the same object and handler, which is what identifies the
    // one added in OnCreate.
    EventManager::Instance().RemoveListener(EventType::GameInited,
                                            Listener::Of(this, &Reporter::GameInitedHandler));
    if (Instance == this) Instance = nullptr;
    if (IUserReporter::Instance == this) IUserReporter::Instance = nullptr;
}

void Reporter::GameInitedHandler(const std::any&) {
    // Opens the gate in UpdateQueue; until then logs loaded from the file, or failed early, just
    // wait in the queue.
    running_ = true;
}

void Reporter::Update() {
    // Counts up from the last time the game gained focus, where OnApplicationFocus sets it back to
    // zero.
    onlineTime_ += nk::Engine::Instance().clock().deltaTime();
}

// Reporting is off until the settings are loaded, and stays off when they carry no ReportGameId.
// Each Send method asks this before it touches Setting().
bool Reporter::IsNotOpen() {
    return !DataManager::Setting || DataManager::Setting->ReportGameId.empty();
}

std::string Reporter::GetUrl(const std::string& extendUrl) {
    const std::string& url = Setting().ReportUrl;
    // With a placeholder the path replaces it. Otherwise exactly one slash is supplied when the
    // base lacks it: "base" and "base/" both give "base/api/s02/logins" for the login log.
    if (url.find("{0}") != std::string::npos) return Format(url, extendUrl);
    // A plain base address takes the path after it: otherwise every kind of report would go
    // to the one address, none where the server expects it.
    return url + (url.empty() || url.back() == '/' ? "" : "/") + extendUrl;
}

// The kind becomes the last part of the path, so a new kind may use only letters, digits and "_":
// IsReportPath would leave out any other when the failure file is read back.
Reporter::Message Reporter::NewLog(std::string_view kind) {
    return std::make_shared<HttpReqMessage>(Format(extUrl, kind));
}

void Reporter::SendFunnelLog(int value) {
    if (IsNotOpen()) return;
    const User* user = CurrentUser();
    if (!user) return LogUtil::LogError("no user data, send log after login!");
    Message log = NewLog("funnellogs");
    log->Add("game_id", Setting().ReportGameId);
    log->Add("uid", user->Uid);
    log->Add("game_step_id", value);
    log->Add("created_at", TimeUtil::GetSecondTimeStamp());
    SendLog(std::move(log));
}

void Reporter::SendCurrencyChangeLog(int actionId, int changeValue, int remainValue, int reason,
                                     const std::string& extend) {
    if (IsNotOpen()) return;
    const User* user = CurrentUser();
    if (!user) return LogUtil::LogError("no user data, send log after login!");
    Message log = NewLog("resource");
    log->Add("player_id", user->Uid);
    log->Add("id", actionId);
    log->Add("change_amount", changeValue);
    log->Add("new_amount", remainValue);
    log->Add("reason", reason);
    log->Add("extend", extend);
    log->Add("game_id", Setting().ReportGameId);
    log->Add("created_at", TimeUtil::GetSecondTimeStamp());
    // The id of this run, not of the player. Without a reporter it is empty, but then SendLog does
    // not send the message either.
    log->Add("uuid", Instance ? Instance->uuid : "");
    SendLog(std::move(log));
}

void Reporter::SendActionLog(int actionId, int reason) {
    if (IsNotOpen()) return;
    const User* user = CurrentUser();
    if (!user) return LogUtil::LogError("no user data, send log after login!");
    Message log = NewLog("behavior");
    log->Add("player_id", user->Uid);
    log->Add("action_id", actionId);
    // Here the reason travels as text in "extend" (3 becomes "3"), while the currency log sends it
    // as a number under "reason".
    log->Add("extend", std::to_string(reason));
    log->Add("game_id", Setting().ReportGameId);
    log->Add("created_at", TimeUtil::GetSecondTimeStamp());
    log->Add("uuid", Instance ? Instance->uuid : "");
    SendLog(std::move(log));
}

void Reporter::SendLoginLog() {
    if (IsNotOpen()) return;
    const User* user = CurrentUser();
    if (!user) return LogUtil::LogError("no user data, send log after login!");
    Message log = NewLog("logins");
    log->Add("uid", user->Uid);
    log->Add("name", user->UserName());
    log->Add("device_id", TheDevice().DeviceUniqueIdentifier());
    // The game's own language as its enum number; "device_language" below is the system's language
    // as a lower-case name.
    log->Add("language", Language());
    log->Add("country", TheDevice().Region());
    log->Add("game_id", Setting().ReportGameId);
    log->Add("ip", PlatformUtil::GetIP());
    log->Add("app_version", Setting().AppVersion);
    log->Add("extend", PlatformUtil::GetAdvertisingID());
    log->Add("created_at", TimeUtil::GetSecondTimeStamp());
    log->Add("device_language", DeviceLanguage());
    SendLog(std::move(log));
}

void Reporter::SendOnlineTimeLog() {
    // The time is counted by the instance, so unlike the other logs this one is not even built
    // without a reporter.
    if (IsNotOpen() || !Instance) return;
    const User* user = CurrentUser();
    if (!user) return LogUtil::LogError("no user data, send log after login!");
    Message log = NewLog("log_session");
    log->Add("game_id", Setting().ReportGameId);
    log->Add("device_id", TheDevice().DeviceUniqueIdentifier());
    log->Add("role_name", "");
    log->Add("role_id", user->Uid);
    // Whole seconds, rounded down: 59.9 is sent as 59.
    log->Add("secs", static_cast<int>(std::floor(Instance->onlineTime_)));
    log->Add("event_time", TimeUtil::GetSecondTimeStamp());
    log->Add("game_version", Setting().PkgVersion);
    log->Add("app_version", Setting().AppVersion);
    SendLog(std::move(log));
}

// The user comes from the caller instead of CurrentUser, so this log does not depend on the user
// module already holding one.
void Reporter::SendCreateUserLog(const User& user) {
    if (IsNotOpen()) return;
    Message log = NewLog("roles");
    log->Add("game_id", Setting().ReportGameId);
    log->Add("gaid", PlatformUtil::GetAdvertisingID());
    // In this log "uuid" is the player's Uid; in the currency and action logs it is the run id.
    log->Add("uuid", user.Uid);
    log->Add("name", "tavlo");
    log->Add("language", Language());
    log->Add("country", TheDevice().Region());
    log->Add("ip", PlatformUtil::GetIP());
    log->Add("created_at", TimeUtil::GetSecondTimeStamp());
    log->Add("app_version", Setting().AppVersion);
    log->Add("ab_type", user.abType);
    log->Add("ab_value", user.IsA ? 0 : 1);
    log->Add("device_id", TheDevice().DeviceUniqueIdentifier());
    log->Add("channel", "");
    log->Add("platform", TheDevice().PlatformName());
    log->Add("device_language", DeviceLanguage());
    SendLog(std::move(log));
}

// The message is written to the log before the check for a reporter, so it can be read there even
// when it is not sent.
void Reporter::SendLog(Message message) {
    nk::Log::Info("msg-------------:" + message->extendUrl() + message->ToString());
    if (!Instance) {
        LogUtil::LogWarning("no Reporter in the scene: the log above is not sent");
        return;
    }
    Instance->StartRoutine(Instance->Report(std::move(message)));
}

// The message is taken by value so that the routine shares ownership of it across the frames it
// waits.
nk::Routine Reporter::Report(Message message) {
    std::string url = GetUrl(message->extendUrl());
    // Listed while the post is out so that OnApplicationQuit can store it if no answer has come by
    // then.
    posting_.push_back(message);
    std::unique_ptr<nk::WebRequest> request = NewPost(url, *message);
    while (!request->isDone()) co_await nk::NextFrame{};
    // Compares pointers, not contents, so another log with the same body stays listed.
    std::erase(posting_, message);
    // When the limit is reached the new failure is dropped and the waiting logs stay. The max
    // guards the cast: a CacheCount of -1 would otherwise turn into a huge size instead of 0.
    if (Failed(*request) && Pending() < static_cast<size_t>(std::max(CacheCount, 0))) {
        failMsgQueue_.push_back(message);
        dirty = true;
    }
    LogUtil::Log(url + " report result = " + request->text());
}

void Reporter::Tick() {
    UpdateQueue();
    // Re-sends delivered since the last tick leave the file here, not only at the next
    // failure: otherwise a quit that skips the save would send them again next start.
    Save();
}

void Reporter::UpdateQueue() {
    if (!running_ || IsNotOpen() || failMsgQueue_.empty()) return;
    // Asked before anything leaves the queue, so logs are not taken out for posts that cannot
    // reach the server.
    if (!TheDevice().Reaches(Setting().ReportUrl)) return;
    // Fixed before the loop: with a tickDequeueCount of 5 and 3 logs waiting, 3 go out, and one
    // that fails and returns to the end is not taken again in this tick.
    size_t n = std::min(static_cast<size_t>(std::max(tickDequeueCount, 0)), failMsgQueue_.size());
    for (size_t i = 0; i < n; ++i) {
        Message message = std::move(failMsgQueue_.front());
        failMsgQueue_.pop_front();
        // Must come before StartRoutine, because ReReport removes the entry when it ends, and
        // WriteFile finds a log that is neither queued nor delivered only through this list.
        resending_.push_back(message);
        StartRoutine(ReReport(std::move(message)));
    }
}

nk::Routine Reporter::ReReport(Message message) {
    std::unique_ptr<nk::WebRequest> request = NewPost(GetUrl(message->extendUrl()), *message);
    while (!request->isDone()) co_await nk::NextFrame{};
    std::erase(resending_, message);
    // Goes back without the capacity test Report makes, so a log that was already accepted is not
    // lost by failing again.
    if (Failed(*request)) failMsgQueue_.push_back(message);
    // Back at the end of the queue, or delivered: either way the file is out of step.
    dirty = true;
}

// Cheap to call on each tick, since it writes only after a change. First posts still out are not
// written, as they have not failed yet.
void Reporter::Save() {
    if (!Instance || !Instance->dirty) return;
    Instance->dirty = false;
    Instance->WriteFile(false);
}

void Reporter::LoadQueue() {
    if (!ResManager::Instance) {
        LogUtil::LogError("Reporter: no ResManager in the scene to read the failure file with");
        return;
    }
    std::optional<std::string> text =
        ResManager::Instance->LoadLocalFile(FAIL_FILE, Global::TEXT_SUFFIX);
    if (!text || text->empty()) return;  // unreadable (ResManager said why) or a first start
    // With exceptions turned off, broken JSON gives a discarded value, which is no array and so
    // ends in the error branch below.
    nlohmann::ordered_json stored = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!stored.is_array()) {
        LogUtil::LogError("the failure file " + FAIL_FILE + Global::TEXT_SUFFIX +
                          " is not a list of logs; it is replaced at the next failure");
        return;
    }
    int skipped = 0, outside = 0, oversized = 0;
    for (const auto& entry : stored) {
        Message message = HttpReqMessage::FromJson(entry);
        // The null test has to come first, since the path test reads the message. An entry counts
        // under the first test it fails, and its size is that of its compact JSON, path included.
        if (!message)
            ++skipped;
        else if (!IsReportPath(message->extendUrl()))
            ++outside;
        else if (entry.dump().size() > kMaxLogBytes)
            ++oversized;
        else
            failMsgQueue_.push_back(std::move(message));
    }
    if (skipped)
        LogUtil::LogWarningFormat("the failure file holds {0} entries that are no logs; left out",
                                  skipped);
    if (outside)
        LogUtil::LogWarningFormat(
            "the failure file holds {0} logs whose path is outside the report API; left out",
            outside);
    if (oversized)
        LogUtil::LogWarningFormat("the failure file holds {0} logs over {1} bytes; left out",
                                  oversized, static_cast<int>(kMaxLogBytes));
    // The queue never holds more than its capacity; the newest logs are the ones kept.
    size_t capacity = static_cast<size_t>(std::max(CacheCount, 0));
    if (failMsgQueue_.size() > capacity) {
        size_t dropped = failMsgQueue_.size() - capacity;
        // The front holds the oldest. With 120 usable logs and a capacity of 100, dropped is 20
        // and the first 20 go.
        failMsgQueue_.erase(failMsgQueue_.begin(), failMsgQueue_.begin() + dropped);
        LogUtil::LogWarningFormat(
            "the failure file holds {0} logs, more than the {1} the queue keeps; the {2} oldest "
            "left out",
            static_cast<int>(capacity + dropped), static_cast<int>(capacity),
            static_cast<int>(dropped));
    }
    // What was left out leaves the file at the next save too.
    if (failMsgQueue_.size() < stored.size()) dirty = true;
}

bool Reporter::IsReportPath(const std::string& extendUrl) {
    // "api/s02/" and a kind of letters, digits and "_": nothing that could leave the API's
    // folder once the path is put into the server's address ("..", "/", "%2e", "?").
    const std::string prefix = Format(extUrl, "");
    // The prefix alone is refused as well, since it names no kind. "api/s02/logins" passes;
    // "api/s02/" and "api/s02/a/b" do not.
    if (!extendUrl.starts_with(prefix) || extendUrl.size() == prefix.size()) return false;
    return std::all_of(extendUrl.begin() + prefix.size(), extendUrl.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Rewrites the whole file. Logs being re-sent come first because they were taken from the front of
// the queue, which keeps them at the end LoadQueue trims when there are too many.
void Reporter::WriteFile(bool withPostsOut) {
    if (!ResManager::Instance) return;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Message& message : resending_) list.push_back(message->ToJson());
    for (const Message& message : failMsgQueue_) list.push_back(message->ToJson());
    if (withPostsOut)
        for (const Message& message : posting_) {
            // Posts still out only fill the room that is left: with a CacheCount of 100 and 98
            // logs listed, the first two are added and the rest left out.
            if (list.size() >= static_cast<size_t>(std::max(CacheCount, 0))) break;
            list.push_back(message->ToJson());
        }
    ResManager::Instance->SaveLocalFile(FAIL_FILE, list.dump(), Global::TEXT_SUFFIX);
}

void Reporter::OnApplicationFocus(bool focused) {
    if (Instance != this || IsNotOpen() || !Modules::Instance().UserModule) return;
    if (focused) {
        // Each session log therefore covers only the time since the last gain of focus.
        onlineTime_ = 0;
    } else {
        // Starts a first post, which the Save below does not store; it reaches the file only if it
        // fails or is still out at quit.
        SendOnlineTimeLog();
        // Sent ahead of Modules::Save so that whatever the handler changes in the modules is part
        // of what is saved.
        Modules::Instance().CallModuleEvent(ModuleKey::MainUISet, ModuleEvent::SetSaveData, {});
        Modules::Instance().Save();
    }
    Save();
}

void Reporter::OnApplicationQuit() {
    if (Instance != this) return;
    Modules::Instance().CallModuleEvent(ModuleKey::MainUISet, ModuleEvent::SetSaveData, {});
    Modules::Instance().Save();
    // The transfers still out are cancelled as the game closes: keeping them with the
    // queue sends them next start rather than losing them.
    if (dirty || !posting_.empty()) {
        // Cleared so that a later Save does not rewrite the file without the posts added here. A
        // log the server took but had not yet answered is stored too, and so can arrive twice.
        dirty = false;
        WriteFile(true);
    }
}

}  // namespace Core
