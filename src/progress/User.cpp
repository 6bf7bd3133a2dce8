#include "progress/User.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "config/RowFields.h"
#include "core/LogUtil.h"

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

// The profile is read with its member order kept: balances come back in the order their
// types were first changed.
using Fields = BasicRowFields<Json>;

void ReadOptional(Fields& f, const char* name, std::optional<std::string>& out) {
    std::string text;
    if (!f.Member(name)) return;
    f.Read(name, text);
    out = text;
}

void ReadTime(Fields& f, const char* name, LocalDateTime& out) {
    const Json* v = f.Member(name);
    if (!v) return;
    std::optional<LocalDateTime> time;
    if (v->is_string()) time = LocalDateTime::Parse(v->get<std::string>());
    if (time)
        out = *time;
    else
        f.Fail(name, "an ISO 8601 local time");
}

// Like Fields::Read, but a number past the float range (1e39) is refused rather than read
// as infinity, which the save could only write back as null.
void ReadFinite(Fields& f, const char* name, float& out) {
    const Json* v = f.Member(name);
    if (!v) return;
    if (!v->is_number() || !std::isfinite(v->get<float>())) return f.Fail(name, "a finite number");
    out = v->get<float>();
}

void ReadCurrency(Fields& f, const char* name, Currency& out) {
    const Json* v = f.Member(name);
    if (!v) return;
    if (!v->is_object()) return f.Fail(name, "an object");
    auto dict = v->find("curDict");
    if (dict == v->end() || dict->is_null()) return;
    if (!dict->is_object()) return f.Fail(name, "an object with a curDict object");
    out.curDict.clear();
    for (auto it = dict->begin(); it != dict->end(); ++it) {
        const std::string& key = it.key();
        int type = 0;
        auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), type);
        if (ec != std::errc() || ptr != key.data() + key.size() || !Fields::FitsInt(it.value()))
            return f.Fail(name, "a map of decimal currency types to integer balances");
        // "1" and "01" name one currency, which must keep one balance. The first counts: it
        // is the one the game showed while it read both.
        bool seen = std::any_of(out.curDict.begin(), out.curDict.end(),
                                [type](const auto& entry) { return entry.first == type; });
        if (seen) {
            LogUtil::LogWarning("profile: curDict member \"" + key + "\" names currency " +
                                std::to_string(type) + " again; the first balance is kept");
            continue;
        }
        out.curDict.emplace_back(type, it.value().get<int>());
    }
}

// Every member a save holds, in its order.
constexpr const char* kMembers[] = {
    "Uid",      "Token",       "abType",      "IsA",          "Currency",   "Level",
    "Node",     "RandomLevel", "RandomCount", "RandomNode",   "TempMoney",  "TempScore",
    "Health",   "skin",        "unlockSkins", "skinProgress", "CreateTime", "LastLoginTime",
    "UserName", "MaxLevel",    "TutorialDone"};
// Members added after the first saves were written: a save that lacks them is not damaged,
// it predates them, and they start as in a new profile without a word.
constexpr const char* kLaterMembers[] = {"MaxLevel", "TutorialDone"};
constexpr const char* kCurrencyMembers[] = {"curDict"};

std::string Names(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// A save written by hand, by an older game or damaged on the way may lack members, hold
// them as null or hold names the profile does not know (a changed byte turns "Currency"
// into "Currencu"). Such a save is still read, each of these said once, since what the
// members fall back to is a new profile's value rather than what the player had. True when
// there was anything to say.
bool WarnRepaired(const Json& root) {
    std::vector<std::string> missing, null, unknown;
    auto check = [&](const Json& object, const std::string& prefix, const auto& members) {
        for (const char* name : members) {
            auto it = object.find(name);
            const bool later = std::find_if(std::begin(kLaterMembers), std::end(kLaterMembers),
                                            [name](const char* m) {
                                                return std::string_view(m) == name;
                                            }) != std::end(kLaterMembers);
            if (it == object.end()) {
                if (prefix.empty() && later) continue;
                missing.push_back(prefix + name);
            } else if (it->is_null() && std::string_view(name) != "Token")  // null until set
                null.push_back(prefix + name);
        }
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(std::begin(members), std::end(members), it.key()) == std::end(members))
                unknown.push_back(prefix + Json(it.key()).dump());  // quoted and escaped
    };
    check(root, "", kMembers);
    auto currency = root.find("Currency");
    if (currency != root.end() && currency->is_object())
        check(*currency, "Currency.", kCurrencyMembers);
    if (!missing.empty())
        LogUtil::LogWarning("profile: no " + Names(missing) +
                            " in the save; a new profile's values used");
    if (!null.empty())
        LogUtil::LogWarning("profile: " + Names(null) +
                            " null in the save; a new profile's values used");
    if (!unknown.empty())
        LogUtil::LogWarning("profile: unknown " + Names(unknown) + " in the save; ignored");
    return !missing.empty() || !null.empty() || !unknown.empty();
}

}  // namespace

float User::SkinProgressIn(float value) {
    return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
}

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
    // JSON has no infinity or NaN (they would be written as null, which reads back as no
    // number at all); a broken progress restarts from empty rather than breaking the save.
    j["skinProgress"] = std::isfinite(skinProgress) ? ShortestDouble(skinProgress) : 0.0;
    j["CreateTime"] = CreateTime.ToIso8601();
    j["LastLoginTime"] = LastLoginTime.ToIso8601();
    j["UserName"] = UserName();
    j["MaxLevel"] = MaxLevel;
    j["TutorialDone"] = TutorialDone;
    return j.dump();
}

std::optional<User> User::FromJson(const std::string& text, std::string& error, bool* repaired) {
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
    Fields r(root);
    r.Read("Uid", user.Uid);
    ReadOptional(r, "Token", user.Token);
    r.Read("abType", user.abType);
    r.Read("IsA", user.IsA);
    ReadCurrency(r, "Currency", user.Currency);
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
    ReadFinite(r, "skinProgress", user.skinProgress);
    user.skinProgress = SkinProgressIn(user.skinProgress);
    ReadTime(r, "CreateTime", user.CreateTime);
    ReadTime(r, "LastLoginTime", user.LastLoginTime);
    ReadOptional(r, "UserName", user.userName);
    r.Read("MaxLevel", user.MaxLevel);
    r.Read("TutorialDone", user.TutorialDone);
    if (!r.error().empty()) {
        error = r.error();
        return std::nullopt;
    }
    bool anyRepair = WarnRepaired(root);
    if (repaired) *repaired = anyRepair;
    return user;
}

}  // namespace Core
