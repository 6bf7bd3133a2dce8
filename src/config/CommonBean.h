#pragma once
// A row of a table that has no row class of its own: the row's JSON object, read member by
// member on demand.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Core {

class CommonBean {
public:
    explicit CommonBean(nlohmann::json row) : keyValueObjs(std::move(row)) {}

    // The row's "Id" member as an int (0 when it is missing or not a whole number).
    int Id() const;
    // The member as text (a string member as it stands, any other value as its JSON text);
    // nothing when the row has no such member.
    std::optional<std::string> GetString(const std::string& name) const;
    // GetString read as a decimal int; 0 when missing or not decimal.
    int GetInt(const std::string& name) const;
    // The member converted to T; nothing when it is missing or does not convert.
    template <class T>
    std::optional<T> GetObj(const std::string& name) const;

    nlohmann::json keyValueObjs;
};

template <class T>
std::optional<T> CommonBean::GetObj(const std::string& name) const {
    auto it = keyValueObjs.find(name);
    if (it == keyValueObjs.end()) return std::nullopt;
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace Core
