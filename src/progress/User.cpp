#include "progress/User.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <limits>

namespace Core {

namespace {

using Json = nlohmann::ordered_json;

// Writes a float the way it reads: 0.1f as 0.1, not as the double nearest to it.
double ShortestDouble(float value) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf - 1, value);
    *result.ptr = '\0';
    return std::strtod(buf, nullptr);
}

class Reader {
public:
    explicit Reader(const Json& object) : object_(object) {}

    const Json* Member(const char* name) {
        auto it = object_.find(name);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void Read(const char* name, int& out) {
        if (const Json* v = Member(name)) {
            if (IsInt(*v))
                out = v->get<int>();
            else
                Fail(name);
        }
    }
    void Read(const char* name, bool& out) {
        if (const Json* v = Member(name)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Fail(name);
        }
    }
    void Read(const char* name, float& out) {
        if (const Json* v = Member(name)) {
            if (v->is_number())
                out = v->get<float>();
            else
                Fail(name);
        }
    }
    void Read(const char* name, std::string& out) {
        if (const Json* v = Member(name)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Fail(name);
        }
    }
    void Read(const char* name, std::optional<std::string>& out) {
        std::string text;
        if (Member(name)) {
            Read(name, text);
            out = text;
        }
    }
    void Read(const char* name, std::vector<int>& out) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_array()) return Fail(name);
        out.clear();
        for (const Json& e : *v) {
            if (!IsInt(e)) return Fail(name);
            out.push_back(e.get<int>());
        }
    }
    void Read(const char* name, LocalDateTime& out) {
        const Json* v = Member(name);
        if (!v) return;
        std::optional<LocalDateTime> time;
        if (v->is_string()) time = LocalDateTime::Parse(v->get<std::string>());
        if (time)
            out = *time;
        else
            Fail(name);
    }
    void Read(const char* name, Currency& out) {
        const Json* v = Member(name);
        if (!v) return;
        if (!v->is_object()) return Fail(name);
        auto dict = v->find("curDict");
        if (dict == v->end() || dict->is_null()) return;
        if (!dict->is_object()) return Fail(name);
        out.curDict.clear();
        for (auto it = dict->begin(); it != dict->end(); ++it) {
            const std::string& key = it.key();
            int type = 0;
            auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), type);
            if (ec != std::errc() || ptr != key.data() + key.size() || !IsInt(it.value())) {
                return Fail(name);
            }
            out.curDict.emplace_back(type, it.value().get<int>());
        }
    }

    const std::string& error() const { return error_; }

private:
    static bool IsInt(const Json& v) {
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX);
        if (!v.is_number_integer()) return false;
        int64_t i = v.get<int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX;
    }
    void Fail(const char* name) {
        if (error_.empty()) error_ = std::string("member '") + name + "' has the wrong kind";
    }

    const Json& object_;
    std::string error_;
};

}  // namespace

const std::string& User::UserName() const {
    static const std::string empty;
    return userName ? *userName : empty;
}

std::string User::ToJson() const {
    Json curDict = Json::object();
    for (const auto& [type, balance] : Currency.curDict) curDict[std::to_string(type)] = balance;
    Json j = Json::object();
    j["Uid"] = Uid;
    j["Token"] = Token ? Json(*Token) : Json(nullptr);
    j["abType"] = abType;
    j["IsA"] = IsA;
    j["Currency"] = Json{{"curDict", std::move(curDict)}};
    j["Level"] = Level;
    j["Node"] = Node;
    j["RandomLevel"] = RandomLevel;
    j["RandomCount"] = RandomCount;
    j["RandomNode"] = RandomNode;
    j["TempMoney"] = TempMoney;
    j["TempScore"] = TempScore;
    j["Health"] = Health;
    j["skin"] = skin;
    j["unlockSkins"] = unlockSkins;
    j["skinProgress"] = ShortestDouble(skinProgress);
    j["CreateTime"] = CreateTime.ToIso8601();
    j["LastLoginTime"] = LastLoginTime.ToIso8601();
    j["UserName"] = UserName();
    return j.dump();
}

std::optional<User> User::FromJson(const std::string& text, std::string& error) {
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    User user;
    Reader r(root);
    r.Read("Uid", user.Uid);
    r.Read("Token", user.Token);
    r.Read("abType", user.abType);
    r.Read("IsA", user.IsA);
    r.Read("Currency", user.Currency);
    r.Read("Level", user.Level);
    r.Read("Node", user.Node);
    r.Read("RandomLevel", user.RandomLevel);
    r.Read("RandomCount", user.RandomCount);
    r.Read("RandomNode", user.RandomNode);
    r.Read("TempMoney", user.TempMoney);
    r.Read("TempScore", user.TempScore);
    r.Read("Health", user.Health);
    r.Read("skin", user.skin);
    r.Read("unlockSkins", user.unlockSkins);
    r.Read("skinProgress", user.skinProgress);
    r.Read("CreateTime", user.CreateTime);
    r.Read("LastLoginTime", user.LastLoginTime);
    r.Read("UserName", user.userName);
    if (!r.error().empty()) {
        error = r.error();
        return std::nullopt;
    }
    return user;
}

}  // namespace Core
