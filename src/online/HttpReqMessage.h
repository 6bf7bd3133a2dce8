#pragma once
// A request to the game or report server: a JSON body built key by key, in the order the
// keys are added, and the path it goes to (filled into the server address's "{0}").
//
//   auto msg = std::make_shared<HttpReqMessage>("api/s02/funnellogs");
//   msg->Add("game_id", gameId);
//   msg->Add("game_step_id", 7);

#include <concepts>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "online/GameConnector.h"

namespace Core::NetWork {

class HttpReqMessage : public IMessage {
public:
    // The signed-in player, added by CreateWithUidToken; the game never signs in, so unset.
    static inline std::optional<std::string> Uid;
    static inline std::optional<std::string> Token;

    explicit HttpReqMessage(std::string extendUrl) : extendUrl_(std::move(extendUrl)) {}
    // A message that starts with "uid" and then "token" when a player is signed in.
    static std::shared_ptr<HttpReqMessage> CreateWithUidToken(std::string extendUrl);

    const std::string& extendUrl() const { return extendUrl_; }

    // Each returns false, leaving the body as it was, when the key is there already: a
    // report built twice over is a bug to see in the log, not a reason to stop the game.
    bool Add(const std::string& key, const std::string& value);
    bool Add(const std::string& key, const char* value) { return Add(key, std::string(value)); }
    bool Add(const std::string& key, int32_t value);
    bool Add(const std::string& key, float value);
    bool Add(const std::string& key, double value);
    // Any other value goes in as its compact JSON text, one string rather than a nested
    // object: the servers read these members as text.
    template <class T>
    requires(!std::is_arithmetic_v<T> &&
             !std::convertible_to<const T&, std::string_view>) bool Add(const std::string& key,
                                                                        const T& value) {
        return Add(key, nlohmann::json(value).dump());
    }

    // The body as it is posted, indented (whitespace means nothing to the servers, and the
    // log reads better).
    std::string GetContent() const { return ToString(); }
    std::string ToString() const { return jsonObj.dump(4); }

    // The stored form {"jsonObj": body, "extendUrl": path}, as the failure file keeps it;
    // nothing when `stored` is not of that form.
    nlohmann::ordered_json ToJson() const;
    static std::shared_ptr<HttpReqMessage> FromJson(const nlohmann::ordered_json& stored);

    // Keys keep the order they were added in: the report server's tables list them so.
    nlohmann::ordered_json jsonObj = nlohmann::ordered_json::object();
    // Set by the connector when a send fails, so the message can go again with the callback
    // it was first sent with. Never stored.
    NetCallBack callBack;

private:
    bool Put(const std::string& key, nlohmann::ordered_json value);

    std::string extendUrl_;
};

}  // namespace Core::NetWork
