#pragma once
// A server's reply: {"message": "ok" or an error text, "data": {"Data": {named values}}}.
// Replies are pooled by the connector, so one is valid only while its callback runs.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/IRecycleable.h"
#include "core/LogUtil.h"
#include "online/IMessage.h"

namespace Core::NetWork {

class HttpResMessage : public IMessage, public IRecycleable {
public:
    // Where a named value sits; a name with dots in it reaches further down.
    static constexpr std::string_view baseToken = "data.Data.{0}";

    // False, with no reply kept, when `msgData` is not a JSON object.
    bool SetData(const std::string& msgData);
    bool IsSuccess() const;
    // The "message" text, "" when there is none.
    std::string Error() const;

    // A text value as it is, any other value as its JSON text; "" when there is none.
    std::string GetString(const std::string& name) const;
    // The value's text read as a whole number. A missing value, or one that is no number
    // of that size, gives nothing and an error line: 0 would read as a real value.
    std::optional<int32_t> GetInt(const std::string& name) const;
    std::optional<int64_t> GetLong(const std::string& name) const;
    // The value converted by the JSON library; nothing when it is missing or of another
    // shape (with an error line for the latter).
    template <class T>
    std::optional<T> GetObj(const std::string& name) const {
        const nlohmann::json* value = Find(name);
        if (!value) return std::nullopt;
        try {
            return value->get<T>();
        } catch (const nlohmann::json::exception& e) {
            LogUtil::LogErrorFormat("reply value {0}: {1}", name, e.what());
            return std::nullopt;
        }
    }

    void OnRecyclele() override { jsonToken.reset(); }

    std::optional<nlohmann::json> jsonToken;

private:
    const nlohmann::json* Find(const std::string& name) const;
    template <class T>
    std::optional<T> GetNumber(const std::string& name, const char* what) const;
};

}  // namespace Core::NetWork
