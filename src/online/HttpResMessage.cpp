/*
 * Keeps one JSON reply and reads named values out of it. SetData parses the text and stores it
 * only when the root is an object. The value getters go through Find, which walks a dotted path
 * from the root, and GetInt and GetLong parse the text GetString yields. With no reply stored they
 * give their empty answer.
 */
#include "online/HttpResMessage.h"

#include <charconv>

#include "core/TextFormat.h"

namespace Core::NetWork {

bool HttpResMessage::SetData(const std::string& msgData) {
    jsonToken.reset();
    // With exceptions turned off, malformed text parses to a discarded value, which is no object,
    // so the next test catches it too.
    nlohmann::json parsed = nlohmann::json::parse(msgData, nullptr, false);
    if (!parsed.is_object()) return false;
    jsonToken = std::move(parsed);
    return true;
}

bool HttpResMessage::IsSuccess() const {
    if (!jsonToken) return false;
    auto message = jsonToken->find("message");
    return message != jsonToken->end() && message->is_string() && *message == "ok";
}

std::string HttpResMessage::Error() const {
    if (!jsonToken) return "";
    auto message = jsonToken->find("message");
    if (message == jsonToken->end() || message->is_null()) return "";
    return message->is_string() ? message->get<std::string>() : message->dump();
}

const nlohmann::json* HttpResMessage::Find(const std::string& name) const {
    if (!jsonToken) return nullptr;
    // The name "a.b" becomes "data.Data.a.b" and is looked up as four nested keys.
    std::string path = Format(baseToken, name);
    const nlohmann::json* at = &*jsonToken;
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string key = path.substr(start, dot == std::string::npos ? dot : dot - start);
        // Only objects are entered, so a path cannot step into an array by index.
        if (!at->is_object()) return nullptr;
        auto next = at->find(key);
        if (next == at->end()) return nullptr;
        at = &*next;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at->is_null() ? nullptr : at;
}

std::string HttpResMessage::GetString(const std::string& name) const {
    const nlohmann::json* value = Find(name);
    if (!value) return "";
    return value->is_string() ? value->get<std::string>() : value->dump();
}

template <class T>
std::optional<T> HttpResMessage::GetNumber(const std::string& name, const char* what) const {
    std::string text = GetString(name);
    T number{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, so "12abc" reads as 12; the end test
    // turns it away. Quoted digits pass, since GetString drops the quotes.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        LogUtil::LogErrorFormat("reply value {0} is not {1}: \"{2}\"", name, what, text);
        return std::nullopt;
    }
    return number;
}

std::optional<int32_t> HttpResMessage::GetInt(const std::string& name) const {
    return GetNumber<int32_t>(name, "a 32-bit integer");
}

std::optional<int64_t> HttpResMessage::GetLong(const std::string& name) const {
    return GetNumber<int64_t>(name, "a 64-bit integer");
}

}  // namespace Core::NetWork
