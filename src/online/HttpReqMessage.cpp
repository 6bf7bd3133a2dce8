/*
 * Builds request bodies and converts a message to and from its stored form. The Add overloads end
 * in Put, which refuses a key already present, so the first value wins; FromJson instead takes
 * over a stored body whole.
 */
#include "online/HttpReqMessage.h"

#include "core/LogUtil.h"

namespace Core::NetWork {

std::shared_ptr<HttpReqMessage> HttpReqMessage::CreateWithUidToken(std::string extendUrl) {
    auto message = std::make_shared<HttpReqMessage>(std::move(extendUrl));
    // With Uid "7" and no Token the body starts as uid "7", token null; with no Uid it stays an
    // empty object.
    if (Uid) {
        message->Add("uid", *Uid);
        // A token is only ever handed out with a player id; a missing one goes as null.
        message->Put("token", Token ? nlohmann::ordered_json(*Token) : nullptr);
    }
    return message;
}

bool HttpReqMessage::Add(const std::string& key, const std::string& value) {
    return Put(key, value);
}
bool HttpReqMessage::Add(const std::string& key, int32_t value) {
    return Put(key, value);
}
bool HttpReqMessage::Add(const std::string& key, float value) {
    return Put(key, value);
}
bool HttpReqMessage::Add(const std::string& key, double value) {
    return Put(key, value);
}

bool HttpReqMessage::Put(const std::string& key, nlohmann::ordered_json value) {
    if (jsonObj.contains(key)) {
        LogUtil::LogErrorFormat(
            "request {0}: key \"{1}\" is there already, the new value is left out", extendUrl_,
            key);
        return false;
    }
    jsonObj[key] = std::move(value);
    return true;
}

nlohmann::ordered_json HttpReqMessage::ToJson() const {
    // Each inner pair starts with a string, so the JSON library reads the braces as an object with
    // two members, not as an array.
    return {{"jsonObj", jsonObj}, {"extendUrl", extendUrl_}};
}

std::shared_ptr<HttpReqMessage> HttpReqMessage::FromJson(const nlohmann::ordered_json& stored) {
    if (!stored.is_object()) return nullptr;
    auto body = stored.find("jsonObj");
    auto path = stored.find("extendUrl");
    // The order matters: each iterator is compared with end() before it is dereferenced.
    if (body == stored.end() || !body->is_object() || path == stored.end() || !path->is_string())
        return nullptr;
    auto message = std::make_shared<HttpReqMessage>(path->get<std::string>());
    // Only the body and path come back; callBack stays empty until it is set again.
    message->jsonObj = *body;
    return message;
}

}  // namespace Core::NetWork
